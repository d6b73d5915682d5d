/*
 * Tests the component that copies the camera's light estimate onto the main light. A hand-driven
 * camera service raises frame events with chosen values, and each test then compares the light
 * with what it was or with what was sent. The last test runs the whole game and checks the same
 * link against the simulated session. The light is checked right after an event is raised, so the
 * component has to act within the event itself.
 */
#include "ar/ARLightEstimation.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/Render.h"
#include "platform/World.h"
#include "tests/GameTestKit.h"

namespace Orvane::ARUtils {
namespace {

// A camera service whose frames the test raises by hand.
class HandCamera : public ty::Component, public ty::ar::CameraService {
public:
    // An empty optional stands for a value that the frame does not carry, which is different from
    // a value of zero.
    void Send(std::optional<float> brightness, std::optional<float> kelvin) {
        ty::ar::CameraFrameEventArgs args;
        args.lightEstimation.averageBrightness = brightness;
        args.lightEstimation.averageColorTemperature = kelvin;
        frameReceived.Raise(args);
    }
};

// The light starts at intensity 1 and 6500 kelvin. Tests that expect no change compare against
// these numbers, so changing them means changing those expectations.
struct LightRig {
    ty::World world;
    HandCamera* camera;
    ARLightEstimation* estimation;
    ty::Light* light;
    LightRig() {
        world.BeginCreation();
        ty::Object* session = world.CreateObject("AR Session");
        camera = session->AddComponent<HandCamera>();
        estimation = session->AddComponent<ARLightEstimation>();
        light = world.CreateObject("Directional Light")->AddComponent<ty::Light>();
        light->intensity = 1.0f;
        light->colorTemperature = 6500.0f;
        estimation->mainDirectionalLight = light;
        world.EndCreation();
    }
};

TEST(ARLightEstimation, ChangesOnlyTheValuesTheEstimateCarries) {
    struct Case {
        const char* name;
        std::optional<float> brightness, kelvin;
        float intensity, temperature;
    };
    const Case cases[] = {
        {"brightness only", 0.4f, std::nullopt, 0.4f, 6500.0f},
        {"temperature only", std::nullopt, 3200.0f, 1.0f, 3200.0f},
        {"both", 0.73f, 5100.0f, 0.73f, 5100.0f},
        {"neither", std::nullopt, std::nullopt, 1.0f, 6500.0f},
        {"zero brightness", 0.0f, std::nullopt, 0.0f, 6500.0f},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps one case's values from passing as the next one's
        // unchanged defaults.
        LightRig rig;
        rig.camera->Send(c.brightness, c.kelvin);
        // Exactly the estimate's value, with no scaling.
        EXPECT_EQ(rig.light->intensity, c.intensity) << c.name;
        EXPECT_EQ(rig.light->colorTemperature, c.temperature) << c.name;
    }
}

TEST(ARLightEstimation, ADisabledComponentLeavesTheLightAlone) {
    LightRig rig;
    rig.estimation->SetEnabled(false);
    rig.camera->Send(0.2f, 2700.0f);
    EXPECT_EQ(rig.light->intensity, 1.0f);
    // Disabling must remove the subscription itself, not just ignore the frames that arrive.
    EXPECT_EQ(rig.camera->frameReceived.SubscriberCount(), 0u);
    // Enabled again it follows, subscribed once.
    rig.estimation->SetEnabled(true);
    // Going off and on once more would leave two subscribers if enabling added one and disabling
    // did not take it away.
    rig.estimation->SetEnabled(false);
    rig.estimation->SetEnabled(true);
    EXPECT_EQ(rig.camera->frameReceived.SubscriberCount(), 1u);
    rig.camera->Send(0.2f, 2700.0f);
    EXPECT_EQ(rig.light->intensity, 0.2f);
    EXPECT_EQ(rig.light->colorTemperature, 2700.0f);
}

TEST(ARLightEstimation, WithoutALightFramesAreIgnored) {
    LightRig rig;
    // Clears only the component's reference. The light still exists in the rig, so its intensity
    // can be checked afterwards.
    rig.estimation->mainDirectionalLight = nullptr;
    rig.camera->Send(0.4f, 4000.0f);
    EXPECT_EQ(rig.light->intensity, 1.0f);
}

TEST(ARLightEstimation, TheScenesLightFollowsTheSimulatedEstimate) {
    Toppleyard::testing::TestGame rig;
    std::optional<float> brightness, kelvin;
    rig.ar().frameReceived.Subscribe([&](const ty::ar::CameraFrameEventArgs& a) {
        // Each value is kept from the last frame that carried it. The light does the same, so the
        // two agree even when the final frame lacks one of them.
        if (a.lightEstimation.averageBrightness) brightness = a.lightEstimation.averageBrightness;
        if (a.lightEstimation.averageColorTemperature) {
            kelvin = a.lightEstimation.averageColorTemperature;
        }
    });
    rig.Frames(3);
    // Both values must have arrived within the three frames, and the check also guards the
    // dereferences below.
    ASSERT_TRUE(brightness && kelvin);
    EXPECT_EQ(rig.game().content().mainLight->intensity, *brightness);
    EXPECT_EQ(rig.game().content().mainLight->colorTemperature, *kelvin);
}

}  // namespace
}  // namespace Orvane::ARUtils
