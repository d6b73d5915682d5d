/*
 * Runs a Game with fixed options, among them one constant random seed, and lets the caller move
 * its time on by stepping frames.
 */
#pragma once
// A headless game in its own temporary data folder, removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "scene/Game.h"

namespace Orvane::Toppleyard::testing {

class TestGame {
public:
    TestGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ty-playback-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern becomes the real path; on failure folder_
        // stays empty and the destructor removes nothing.
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        GameOptions go;
        go.dataFolder = folder_;
        go.synthesizeSounds = false;
        go.echoLog = false;
        go.randomSeed = 7;
        game_ = std::make_unique<Game>(go);
    }
    ~TestGame() {
        // Destroys the game while its folder still exists.
        game_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    Game& game() { return *game_; }
    Game* operator->() { return game_.get(); }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) game_->Frame(dt);
    }

private:
    std::string folder_;
    std::unique_ptr<Game> game_;
};

}  // namespace Orvane::Toppleyard::testing
