#pragma once
// A headless game in its own temporary data folder, driven by scenario
// lines; by default the board is already placed so the building interface
// and the top bar are up.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/StateDump.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::testing {

inline constexpr const char* kPlaceBoard = R"(
    camera 0 1.35 -1.2 0 0 0.4
    until panels.placeScene == true 10
    press placeScene/placeSceneBtn
    wait 0.5
    expect panels.topBar == true
)";

class GameTestContext {
public:
    explicit GameTestContext(bool placeBoard = true) : placeBoard_(placeBoard) {
        char pattern[] = "/tmp/toppleyard-test-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        Start();
    }
    ~GameTestContext() {
        game_.reset();
        std::error_code ec;
        // Undo any chmod a test made, so the folder can be removed.
        for (auto& e : std::filesystem::recursive_directory_iterator(folder_, ec)) {
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(folder_, ec);
    }

    Game& game() { return *game_; }
    ty::World& world() { return game_->world(); }
    SceneController& controller() { return game_->controller(); }
    const std::string& folder() const { return folder_; }
    std::string File(const std::string& name) const { return folder_ + "/" + name; }

    // Runs scenario lines; a failure fails the test with the runner's message.
    ScenarioResult Run(const std::string& script) {
        std::ostringstream out;
        ScenarioRunner runner(*game_, out);
        auto r = runner.RunText(script);
        EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message << "\n" << script;
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->Frame(1.0f / 60);
    }
    nlohmann::ordered_json State() { return StateDump(*game_); }
    template <typename T>
    T Get(const char* key) {
        auto dump = State();
        const auto* v = FindInDump(dump, key);
        EXPECT_NE(v, nullptr) << key;
        return v ? v->get<T>() : T{};
    }

    // Ends this game and starts a new one on the same data folder.
    void Restart() {
        game_.reset();
        Start();
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    void Start() {
        GameOptions options;
        options.dataFolder = folder_;
        options.synthesizeSounds = false;
        options.echoLog = false;
        options.randomSeed = 7;
        game_ = std::make_unique<Game>(options);
        if (placeBoard_) Run(kPlaceBoard);
    }

    bool placeBoard_;
    std::string folder_;
    std::unique_ptr<Game> game_;
};

}  // namespace Orvane::Toppleyard::testing
