#pragma once
// A game in a fresh data folder, the shared GL context of the render tests and one
// GameView (the renderer and the interface drawer start once per test binary).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameView.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "platform/Files.h"
#include "render/RenderTestContext.h"

namespace Orvane::Toppleyard::app::testing {

class AppTest : public RenderTest {
protected:
    static void SetUpTestSuite() {
        RenderTest::SetUpTestSuite();
        if (!view_ && context_->ok())
            view_ = GameView::Create(1080, 1920, Orvane::Toppleyard::LivingRoom(),
                                     Orvane::Toppleyard::kDominoBodySize, &error_);
    }

    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_NE(view_, nullptr) << error_;
        ASSERT_FALSE(folder_.path().empty());
        Orvane::Toppleyard::GameOptions options;
        options.dataFolder = folder_.path();
        options.synthesizeSounds = false;
        options.echoLog = false;
        options.randomSeed = 3;
        game_ = std::make_unique<Orvane::Toppleyard::Game>(options);
    }

    void TearDown() override { game_.reset(); }

    // Scans the floor and sets the board down through the interface.
    void PlaceBoard() {
        Orvane::Toppleyard::ScenarioRunner runner(*game_, out_);
        auto result = runner.RunText(R"(
            camera 0 1.35 -1.2 0 0 0.4
            until panels.placeScene == true 10
            wait 0.5
            press placeScene/placeSceneBtn
            wait 1
            expect panels.topBar == true
        )");
        ASSERT_TRUE(result.ok()) << result.error().line << ": " << result.error().message;
    }

    Image Capture() { return view_->Capture(*game_); }

    static inline std::unique_ptr<GameView> view_;
    ty::TempFolder folder_{"ty-app"};
    std::unique_ptr<Orvane::Toppleyard::Game> game_;
    std::ostringstream out_;
};

}  // namespace Orvane::Toppleyard::app::testing
