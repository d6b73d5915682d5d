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
#include "render/RenderTestContext.h"

namespace ty::app::testing {

inline std::string MakeTempFolder(const char* tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("ty-") + tag + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

class AppTest : public RenderTest {
protected:
    static void SetUpTestSuite() {
        RenderTest::SetUpTestSuite();
        if (!view_ && window_) view_ = GameView::Create(1080, 1920, &error_);
    }

    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_NE(view_, nullptr) << error_;
        folder_ = MakeTempFolder("app");
        ASSERT_FALSE(folder_.empty());
        Orvane::Toppleyard::GameOptions options;
        options.dataFolder = folder_;
        options.synthesizeSounds = false;
        options.echoLog = false;
        options.randomSeed = 3;
        game_ = std::make_unique<Orvane::Toppleyard::Game>(options);
    }

    void TearDown() override {
        game_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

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
    std::string folder_;
    std::unique_ptr<Orvane::Toppleyard::Game> game_;
    std::ostringstream out_;
};

}  // namespace ty::app::testing
