#pragma once
// A headless game in its own temporary data folder, removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "board/DominoPlacer.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/DominoBehavior.h"
#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/TrackSimulation.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::testing {

class PlaybackGame {
public:
    PlaybackGame() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ty-playback-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        GameOptions go;
        go.dataFolder = folder_;
        go.synthesizeSounds = false;
        go.echoLog = false;
        go.randomSeed = 7;
        game_ = std::make_unique<Game>(go);
    }
    ~PlaybackGame() {
        game_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    PlaybackGame(const PlaybackGame&) = delete;
    PlaybackGame& operator=(const PlaybackGame&) = delete;

    Game& game() { return *game_; }
    DominoPlacer& board() { return *game_->controller().placer; }
    ty::Object* body(std::size_t i) { return board().dominoObjects.at(i)->child(0); }
    DominoBehavior* behaviour(std::size_t i) { return body(i)->GetComponent<DominoBehavior>(); }
    ty::RigidBody* rigidBody(std::size_t i) { return body(i)->GetComponent<ty::RigidBody>(); }

    // The board set down at the origin with `layout` on it, without the scan.
    void Place(DominoLayout layout) {
        Frames(1);
        PlaceTrackOnBoard(*game_, std::move(layout));
        Frames(1);
    }
    // The real start: the phone looks at the floor, the floor is found, and
    // the first scene move is confirmed; the board is ready to build on.
    ScenarioResult StartAndPlaceBoard() {
        std::ostringstream out;
        ScenarioRunner runner(*game_, out);
        return runner.RunText(R"(
            camera 0 1.35 -1.2 0 0 0.4
            until panels.placeScene == true 10
            wait 0.5
            press placeScene/placeSceneBtn
            wait 1
        )");
    }
    ScenarioResult Run(std::string_view script) {
        std::ostringstream out;
        ScenarioRunner runner(*game_, out);
        return runner.RunText(script);
    }
    int LogCount(std::string_view prefix) {
        int n = 0;
        for (const auto& line : game_->world().log().lines()) {
            if (line.find(prefix) != std::string::npos) ++n;
        }
        return n;
    }
    Game* operator->() { return game_.get(); }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) game_->Frame(dt);
    }

private:
    std::string folder_;
    std::unique_ptr<Game> game_;
};

}  // namespace Orvane::Toppleyard::testing
