#include "cli/Commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/GameView.h"
#include "app/PlayLoop.h"
#include "app/ReplayFollow.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"

namespace Orvane::Toppleyard::cli {

using Orvane::Toppleyard::Game;
using Orvane::Toppleyard::GameOptions;
using Orvane::Toppleyard::ScenarioRunner;

// Splits at the first "x" and demands that each number fill its whole side, so "1080x1920" passes
// while "1080x", "1080x1920x2" and "0x100" fail. A number too large for an int fails through the
// error code. The outputs may already be changed when it returns false.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, width);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && width > 0 && height > 0 && width <= 16384 &&
           height <= 16384;
}

int RunScript(const std::string& dataFolder, const ScriptOptions& options) {
    GameOptions go;
    go.dataFolder = dataFolder;
    go.synthesizeSounds = false;
    go.echoLog = false;
    if (!ParseScreenSize(options.screen, go.screenWidth, go.screenHeight)) {
        std::cerr << "toppleyard: --screen must look like 1080x1920\n";
        return 1;
    }
    // Written so that NaN fails too.
    if (!(options.fps >= Orvane::Toppleyard::kMinScriptFps &&
          options.fps <= Orvane::Toppleyard::kMaxScriptFps)) {
        std::cerr << "toppleyard script: --fps must be a number from "
                  << Orvane::Toppleyard::kMinScriptFps << " to "
                  << Orvane::Toppleyard::kMaxScriptFps << "\n";
        return 1;
    }
    Game game(go);
    Orvane::Toppleyard::app::InstallReplayFollow(game);
    ScenarioRunner runner(game, std::cout, options.fps);
    // The renderer starts with the first screenshot; scripts without one never need GL.
    Orvane::Toppleyard::app::OffscreenShots shots;
    runner.screenshot = [&](const std::string& file, std::string* error) {
        return shots.Save(game, file, error);
    };
    auto result = runner.RunFile(options.file);
    if (!result) {
        const Orvane::Toppleyard::ScenarioError& failure = result.error();
        // main() says that a signal stopped the script.
        if (failure.interrupted) return 1;
        if (failure.line > 0) {
            std::cerr << options.file << ":" << failure.line << ": " << failure.message << "\n";
        } else {
            std::cerr << "toppleyard: " << failure.message << "\n";
        }
        return 1;
    }
    return 0;
}

int RunPlay(const std::string& dataFolder, const PlayOptions& options) {
    GameOptions go;
    go.dataFolder = dataFolder;
    go.openAudioDevice = true;
    go.synthesizeSounds = true;
    go.checkWork = ty::DefaultWorkMode();
    go.autosaveWork = ty::DefaultWorkMode();
    if (!ParseScreenSize(options.screen, go.screenWidth, go.screenHeight)) {
        std::cerr << "toppleyard: --screen must look like 1080x1920\n";
        return 1;
    }
    if (options.frames < 0 || options.frames > Orvane::Toppleyard::kMaxScriptFrames) {
        std::cerr << "toppleyard play: --frames must be a whole number from 0 (until the player "
                     "quits) to "
                  << Orvane::Toppleyard::kMaxScriptFrames << "\n";
        return 1;
    }
    Game game(go);
    Orvane::Toppleyard::app::PlayLoopOptions loop;
    loop.frames = options.frames;
    loop.script = options.script;
    return Orvane::Toppleyard::app::RunWindowed(game, loop, std::cout, std::cerr);
}

}  // namespace Orvane::Toppleyard::cli
