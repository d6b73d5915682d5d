#pragma once
// The one fixture for tests that drive the headless game: a game in its own
// temporary data folder, scenario lines, frames, the state dump and the few
// reads most game tests share.
//
//   TestGame g;                       // fresh data folder, board not placed yet
//   ASSERT_TRUE(g.PlaceBoard());      // scan the floor and set the board down
//   ASSERT_TRUE(g.Run("press addDominoBtn/open\nframes 2"));
//   EXPECT_EQ(g.Get<int>("board.objects"), 1);
//   g.Restart();                      // quit and start again on the same folder

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ar/Cursor.h"
#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/ui/Ui.h"
#include "playback/DominoBehavior.h"
#include "stage/SceneController.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard::testing {

// A unique, empty folder under the system's temporary folder, removed with
// everything in it when the object goes (also after a test took away rights).
using ty::TempFolder;

// Options for a fast, quiet, reproducible test game on `folder`. The "will it fall?" check
// runs in frame slices; a test of it on its thread, as the window runs it, sets `checkWork`
// to ty::WorkMode::Thread and names its suite *Threads, which the tsan build runs.
inline GameOptions TestOptions(const std::string& folder = {}) {
    GameOptions o;
    o.dataFolder = folder;
    o.synthesizeSounds = false;
    o.echoLog = false;
    o.randomSeed = 7;
    return o;
}

// Whole-file reads and writes, byte for byte; a missing file reads as "".
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}
inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Looks at the floor, waits for the scan, sets the board down and lets the
// placement settle; the building interface and the top bar are up after it.
inline constexpr const char* kPlaceBoardScript = R"(
camera 0 1.35 -1.2 0 0 0.4
until panels.placeScene == true 15
press placeScene/placeSceneBtn
wait 1
expect panels.topBar == true
)";

// The text of a straight track of `count` dominoes, one spacing apart along +z.
inline std::string StraightTrackText(int count) {
    DominoLayout layout;
    for (int i = 0; i < count; ++i) {
        Domino d;
        d.p = {0, 0, 0.024f * static_cast<float>(i)};
        layout.layout.push_back(d);
    }
    return WriteLayoutText(layout).value();
}

// Track text written out by hand, for tracks the game's own writer refuses to write: each
// record is a position and a rotation object, as JSON text.
inline constexpr const char* kIdentityText = R"({"x":0,"y":0,"z":0,"w":1})";
inline std::string RawRecord(const std::string& position,
                             const std::string& rotation = kIdentityText) {
    return "{\"cI\":0,\"cM\":2,\"p\":" + position + ",\"r\":" + rotation + ",\"isPlaced\":false}";
}
inline std::string RawTrack(const std::vector<std::string>& records) {
    std::string text = "{\"layout\":[";
    for (std::size_t i = 0; i < records.size(); ++i) text += (i != 0 ? "," : "") + records[i];
    return text + "]}";
}

// A headless game driven as a finger would. Frames are of fixed length, so
// everything a test sees is reproducible.
class TestGame {
public:
    // A game on a fresh data folder that goes with the fixture. `options`
    // may change the screen size or seed; its data folder is ignored.
    explicit TestGame(GameOptions options = TestOptions()) : options_(std::move(options)) {
        owned_.emplace();
        options_.dataFolder = owned_->path();
        Open();
    }
    // A game on an existing data folder the caller owns (it is not removed).
    explicit TestGame(const std::string& existingFolder) : options_(TestOptions(existingFolder)) {
        Open();
    }
    ~TestGame() {
        runner_.reset();
        game_.reset();
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // Closes the game and starts a new one on the same data folder, as after
    // quitting and starting again.
    void Restart() {
        runner_.reset();
        game_.reset();
        Open();
    }

    Game& game() { return *game_; }
    ty::World& world() { return game_->world(); }
    SceneController& controller() { return game_->controller(); }
    DominoPlacer& board() { return *game_->controller().placer; }
    ty::ar::SimulatedArSession& ar() { return *game_->content().simulatedAr; }
    const std::string& folder() const { return options_.dataFolder; }
    std::string File(const std::string& name) const { return folder() + "/" + name; }

    // Runs script lines; a failure names the line and what went wrong.
    ::testing::AssertionResult Run(std::string_view script) {
        auto r = runner_->RunText(script);
        if (r) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "line " << r.error().line << ": " << r.error().message;
    }
    // kPlaceBoardScript.
    ::testing::AssertionResult PlaceBoard() { return Run(kPlaceBoardScript); }

    // Stops the floor cursor from following the camera, so a test can put
    // CursorInfo.floorCursorPosition where it wants.
    void TakeOverFloorCursor() {
        if (auto* c = game_->world().FindObjectOfType<Cursor>()) c->SetEnabled(false);
    }

    // One more domino after the last, as a tool adds it (the autosave is written and the
    // unsaved flag set), the tool closed again and the domino dropped in.
    void AddOneDomino() {
        Domino d;
        d.p = {0, 0, 0.024f};
        board().ConfirmProcedural({d});
        controller().tool->SetMode(ToolMode::NONE);
        Frames(10);
    }

    // `n` frames of `dt` real seconds each.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) game_->Frame(dt);
    }
    void Frame(float realSeconds) { game_->Frame(realSeconds); }

    nlohmann::ordered_json Dump() { return StateDump(*game_); }
    // One value of the state dump by dotted key; a missing key fails the test.
    template <typename T>
    T Get(const char* key) {
        auto dump = Dump();
        const auto* v = FindInDump(dump, key);
        EXPECT_NE(v, nullptr) << key;
        return v ? v->get<T>() : T{};
    }
    // How many log lines contain `text`.
    int LogCount(std::string_view text) {
        int n = 0;
        for (const auto& line : game_->world().log().lines()) {
            if (line.find(text) != std::string::npos) ++n;
        }
        return n;
    }

    ty::ui::Element* Control(const std::string& path) { return ty::ui::FindControl(world(), path); }
    bool Visible(const std::string& path) {
        ty::ui::Element* e = Control(path);
        return e && ty::ui::IsVisible(*e);
    }

    // The board set down at the origin with `layout` on it, without the scan.
    void Place(DominoLayout layout) {
        Frames(1);
        PlaceTrackOnBoard(*game_, std::move(layout));
        Frames(1);
    }
    // Domino `i` of the board: its physical body and that body's parts.
    ty::Object* body(std::size_t i) { return board().dominoObjects.at(i)->child(0); }
    DominoBehavior* behaviour(std::size_t i) { return body(i)->GetComponent<DominoBehavior>(); }
    ty::RigidBody* rigidBody(std::size_t i) { return body(i)->GetComponent<ty::RigidBody>(); }

private:
    void Open() {
        game_ = std::make_unique<Game>(options_);
        runner_ = std::make_unique<ScenarioRunner>(*game_, out_);
        // Every step of a test's script leaves the board in step with itself.
        runner_->checkAfterEachStep = [this]() {
            DominoPlacer* board = game_->controller().placer;
            return board ? board->Validate() : std::string();
        };
    }

    std::optional<TempFolder> owned_;
    GameOptions options_;
    std::ostringstream out_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<ScenarioRunner> runner_;
};

}  // namespace Orvane::Toppleyard::testing
