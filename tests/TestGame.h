#pragma once
// A headless game in its own temporary data folder, driven as a finger would
// through the control paths and scenario lines. The folder is removed when the
// fixture ends unless `keepFolder` is set (a restart test reopens it).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "ar/Cursor.h"
#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/StateDump.h"

namespace Orvane::Toppleyard::testing {

inline std::string MakeTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "toppleyard-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

class TestGame {
public:
    explicit TestGame(std::string folder = MakeTempFolder()) : folder_(std::move(folder)) {
        Open();
    }
    ~TestGame() {
        runner_.reset();
        game_.reset();
        if (!keepFolder) std::filesystem::remove_all(folder_);
    }

    // Closes the game and starts a new one on the same data folder.
    void Restart() {
        runner_.reset();
        game_.reset();
        Open();
    }

    Game& game() { return *game_; }
    ty::World& world() { return game_->world(); }
    SceneController& controller() { return game_->controller(); }
    const std::string& folder() const { return folder_; }

    // Runs script lines; the failure message names the line.
    ::testing::AssertionResult Run(std::string_view text) {
        ScenarioResult r = runner_->RunText(text);
        if (r.ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "line " << r.line << ": " << r.message;
    }

    // Looks at the floor, waits for the scan and sets the board down.
    ::testing::AssertionResult PlaceBoard() {
        return Run(R"(
            camera 0 1.35 -1.2 0 0 0.4
            until panels.placeScene == true 15
            press placeScene/placeSceneBtn
            wait 1
        )");
    }

    // Stops the floor cursor from following the camera, so a test can put
    // CursorInfo.floorCursorPosition where it wants.
    void TakeOverFloorCursor() {
        if (auto* c = game_->world().FindObjectOfType<Cursor>()) c->SetEnabled(false);
    }

    nlohmann::ordered_json Dump() { return StateDump(*game_); }
    void Frames(int n) { runner_->RunFrames(n); }
    void Frame(float realSeconds) { game_->Frame(realSeconds); }

    bool keepFolder = false;

private:
    void Open() {
        GameOptions o;
        o.dataFolder = folder_;
        o.synthesizeSounds = false;
        o.echoLog = false;
        o.randomSeed = 7;
        game_ = std::make_unique<Game>(o);
        runner_ = std::make_unique<ScenarioRunner>(*game_, out_);
    }

    std::string folder_;
    std::ostringstream out_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<ScenarioRunner> runner_;
};

}  // namespace Orvane::Toppleyard::testing
