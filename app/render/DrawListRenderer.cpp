#include "app/render/DrawListRenderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "app/render/GlProgram.h"

namespace Orvane::Toppleyard::app {

namespace {

const char* const kVertex = R"GLSL(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)GLSL";

const char* const kFragment = R"GLSL(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)GLSL";

constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

std::unique_ptr<DrawListRenderer> DrawListRenderer::Create(ImGuiIO& io, std::string* error) {
    const std::optional<GlApi> api = CurrentGlApi();
    if (!api) {
        if (error != nullptr) *error = "no current OpenGL 3.3 core or OpenGL ES 3.0 context";
        return nullptr;
    }
    std::unique_ptr<DrawListRenderer> renderer(new DrawListRenderer());
    renderer->program_ = LinkProgram(*api, kVertex, kFragment, error);
    if (renderer->program_ == 0) return nullptr;
    glUseProgram(renderer->program_);
    renderer->projection_ = glGetUniformLocation(renderer->program_, "uProjection");
    glUniform1i(glGetUniformLocation(renderer->program_, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &renderer->vao_);
    glBindVertexArray(renderer->vao_);
    glGenBuffers(1, &renderer->vertices_);
    glGenBuffers(1, &renderer->indices_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer->indices_);
    for (GLuint attribute : {0u, 1u, 2u}) glEnableVertexAttribArray(attribute);
    renderer->SetVertexBase(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    renderer->UploadFonts(*io.Fonts);
    io.BackendRendererName = "toppleyard_gl";
    // A command's VtxOffset moves the attributes (SetVertexBase), which OpenGL ES 3.0 can
    // do too, without glDrawElementsBaseVertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return renderer;
}

void DrawListRenderer::SetVertexBase(unsigned first) const {
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(ImDrawVert);
    auto at = [base](std::size_t field) { return reinterpret_cast<void*>(base + field); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          at(offsetof(ImDrawVert, col)));
}

DrawListRenderer::~DrawListRenderer() {
    if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (vertices_ != 0) glDeleteBuffers(1, &vertices_);
    if (indices_ != 0) glDeleteBuffers(1, &indices_);
    if (program_ != 0) glDeleteProgram(program_);
}

void DrawListRenderer::UploadFonts(ImFontAtlas& fonts) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (fontTexture_ == 0) glGenTextures(1, &fontTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));
}

void DrawListRenderer::Draw(const ImDrawData& data, GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    if (width <= 0 || height <= 0 || data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // The display rectangle onto clip space, y down.
    const float left = data.DisplayPos.x, right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y, bottom = data.DisplayPos.y + data.DisplaySize.y;
    const float projection[16] = {2.0f / (right - left),
                                  0,
                                  0,
                                  0,
                                  0,
                                  2.0f / (top - bottom),
                                  0,
                                  0,
                                  0,
                                  0,
                                  -1.0f,
                                  0,
                                  (right + left) / (left - right),
                                  (top + bottom) / (bottom - top),
                                  0,
                                  1.0f};
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);

    // Pixels of the framebuffer per unit of the display.
    const float sx = static_cast<float>(width) / data.DisplaySize.x;
    const float sy = static_cast<float>(height) / data.DisplaySize.y;
    bool anyBound = false;
    GLuint bound = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const auto vertexBytes = static_cast<GLsizeiptr>(
            static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        const auto indexBytes = static_cast<GLsizeiptr>(
            static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        // The stores grow and are then written in place: no new allocation a frame.
        if (verticesSize_ < vertexBytes) {
            verticesSize_ = vertexBytes;
            glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
        }
        if (indicesSize_ < indexBytes) {
            indicesSize_ = indexBytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, list.IdxBuffer.Data);
        unsigned vertexBase = 0;
        SetVertexBase(0);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // Our drawing adds no callbacks; a reset request needs none either.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - left) * sx, y0 = (cmd.ClipRect.y - top) * sy;
            const float x1 = (cmd.ClipRect.z - left) * sx, y1 = (cmd.ClipRect.w - top) * sy;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL's scissor rectangle counts from the bottom row.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const auto texture =
                static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID()));
            if (!anyBound || texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
                anyBound = true;
            }
            if (cmd.VtxOffset != vertexBase) {
                vertexBase = cmd.VtxOffset;
                SetVertexBase(vertexBase);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace Orvane::Toppleyard::app
