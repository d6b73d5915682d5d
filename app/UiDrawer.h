#pragma once
// Draws the UI model with Dear ImGui: every visible element at its screen rectangle,
// scaled from the 1080 x 1920 reference screen to the size drawn, with the panels'
// fade, the element styles, the controls' icons, primary buttons in the accent colour, selected
// toggles and the control under the finger highlighted. Drawing only: input goes through
// PointerInput. Text comes from a glyph atlas (platform/text/GlyphAtlas.h) that draws each
// character the first time it is shown, in whatever font of this platform has it; ImGui's
// own font is not used.

#include <memory>
#include <string>

#include "app/render/GlyphTextures.h"
#include "platform/Object.h"
#include "platform/text/GlyphAtlas.h"

namespace ty {
class World;
}

namespace Orvane::Toppleyard::app {

// Controls the front end wants to show in a special state.
struct UiHighlight {
    ty::ObjectHandle pressed;  // the control held down (a default handle: none)
    ty::ObjectHandle focused;  // the input field taking typed text
};

// What the last Draw asked of the GPU: ImGui's draw commands (a GL draw call each) and
// the triangles they draw.
struct UiDrawStats {
    int drawCalls = 0;
    int triangles = 0;
};

class UiDrawer {
public:
    // Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context; on failure returns null and
    // sets error.
    [[nodiscard]] static std::unique_ptr<UiDrawer> Create(std::string* error = nullptr);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Draws the interface over what the framebuffer holds (width x height pixels); with
    // `only`, just the elements on that object and under it.
    void Draw(ty::World& world, unsigned framebuffer, int width, int height,
              const UiHighlight& highlight = {}, const ty::Object* only = nullptr);
    // The characters drawn so far, and what their textures took to upload.
    const ty::text::GlyphAtlas& glyphs() const;
    const GlyphUploads& glyphUploads() const;
    const UiDrawStats& LastDrawStats() const;

private:
    struct Impl;
    explicit UiDrawer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane::Toppleyard::app
