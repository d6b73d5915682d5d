/*
 * Checks the fixture's window on two points: the GL version and profile of its context, and the
 * picture it shows. The second test renders a scene into the shared target, blits that to the
 * window, and compares window pixels with image pixels at the same fractions of width and height.
 */
#include "app/Window.h"

#include <epoxy/gl.h>

#include "app/render/DemoScene.h"
#include "render/RenderTestContext.h"

namespace Orvane::Toppleyard::app::testing {

using WindowPresent = RenderTest;

TEST_F(WindowPresent, ContextIsCoreProfileAtLeast33) {
    GLint major = 0, minor = 0, mask = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // Folds the version into one number: 3.3 gives 33 and 4.1 gives 41, so the comparison holds
    // across major versions.
    EXPECT_GE(major * 10 + minor, 33) << context_->window().GlDescription();
    EXPECT_NE(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0);
}

// The phone-sized image is scaled into the smaller desktop window, centre to centre.
TEST_F(WindowPresent, BlitScalesTheImageIntoTheWindow) {
    RenderScene scene = MakeDemoScene(50);
    Image image = RenderImage(scene);
    context_->window().BlitToScreen(*target_);
    int w = 0, h = 0;
    context_->window().DrawableSize(w, h);
    ASSERT_GT(w, 0);
    const float points[][2] = {{0.5f, 0.5f}, {0.25f, 0.8f}, {0.7f, 0.1f}};
    for (const auto& pt : points) {
        std::uint8_t px[4] = {};
        int x = static_cast<int>(pt[0] * static_cast<float>(w));
        int y = static_cast<int>(pt[1] * static_cast<float>(h));
        // GL counts rows from the bottom while y counts from the top, hence the flip. The read
        // comes before Swap, after which the back buffer's contents are undefined.
        glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        MeanColor expected = Sample(image, pt[0] * 1080.0f, pt[1] * 1920.0f, 1);
        EXPECT_NEAR(px[0], expected.r, 25.0f) << pt[0] << "," << pt[1];
        EXPECT_NEAR(px[1], expected.g, 25.0f);
        EXPECT_NEAR(px[2], expected.b, 25.0f);
    }
    context_->window().Swap();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace Orvane::Toppleyard::app::testing
