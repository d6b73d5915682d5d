#pragma once
// A headless game in a fresh data folder, for tests that drive the game the
// way a player does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/StateDump.h"

namespace Orvane::Toppleyard::testing {

// A unique, empty folder removed again when the object goes.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "toppleyard-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? made : pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline GameOptions TestOptions(const std::string& folder) {
    GameOptions o;
    o.dataFolder = folder;
    o.synthesizeSounds = false;
    o.echoLog = false;
    o.randomSeed = 1234;
    return o;
}

// A game plus a script runner writing to a string.
struct GameRig {
    TempFolder folder;
    std::unique_ptr<Game> game;
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;

    GameRig() { Restart(); }
    // A new game on the same data folder, as after quitting and starting again.
    void Restart() {
        runner.reset();
        game.reset();
        game = std::make_unique<Game>(TestOptions(folder.path()));
        runner = std::make_unique<ScenarioRunner>(*game, out);
    }
    void Run(std::string_view script) {
        auto r = runner->RunText(script);
        ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
    }
    nlohmann::ordered_json State() { return StateDump(*game); }
    void Frames(int n) { runner->RunFrames(n); }
};

// Looks at the floor, waits for the first move and places the board.
inline constexpr const char* kPlaceBoardScript = R"(
camera 0 1.35 -1.2 0 0 0.4
until panels.placeScene == true 10
press placeScene/placeSceneBtn
frames 2
)";

}  // namespace Orvane::Toppleyard::testing
