#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 core or OpenGL ES 3.0, in place of ImGui's
// own OpenGL 3 backend. It never reads GL state back: in a browser every such query
// (glGetIntegerv, glIsEnabled) is a round trip to the GPU process that waits for all the
// drawing issued before it, which made the interface the costliest part of the page's
// frame. It sets the state it draws with instead, and leaves it as the contract of Draw
// says; whoever draws next sets what they need, as the renderer does.
//
// Texture ids are GL texture names, as with ImGui's backend: the font atlas's, or any
// texture a draw command names.

#include <memory>
#include <string>

#include "app/render/Gl.h"

struct ImDrawData;
struct ImFontAtlas;
struct ImGuiIO;

namespace Orvane::Toppleyard::app {

class DrawListRenderer {
public:
    // Builds the program and buffers in the current GL context, uploads the font atlas of
    // `io` (UploadFonts) and tells `io` what the renderer supports (draw lists of more
    // than 64k vertices); null with the shader log in error on failure.
    [[nodiscard]] static std::unique_ptr<DrawListRenderer> Create(ImGuiIO& io,
                                                                  std::string* error = nullptr);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Uploads the atlas's pixels as the font texture (replacing the one before) and sets
    // the atlas's texture id to it. Call again whenever the atlas is rebuilt.
    void UploadFonts(ImFontAtlas& fonts);

    // Draws `data` over what `framebuffer` holds, its display size mapped onto the
    // framebuffer's width x height pixels, blended, clipped to each command's rectangle.
    // Leaves framebuffer bound with the viewport over it, blending on (source alpha over),
    // the depth and stencil tests, face culling and the scissor test off, texture unit 0
    // active with no texture bound, and no program, vertex array or buffer bound.
    void Draw(const ImDrawData& data, GLuint framebuffer, int width, int height);

private:
    DrawListRenderer() = default;
    // Points the vertex attributes at the vertex `first` of the vertex buffer.
    void SetVertexBase(unsigned first) const;

    GLuint program_ = 0;
    GLint projection_ = -1;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    GLuint fontTexture_ = 0;
    GLsizeiptr verticesSize_ = 0, indicesSize_ = 0;  // bytes the buffers hold room for
};

}  // namespace Orvane::Toppleyard::app
