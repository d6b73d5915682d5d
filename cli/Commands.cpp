#include "cli/Commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/StateDump.h"

namespace toppleyard::cli {

using Orvane::Toppleyard::Game;
using Orvane::Toppleyard::GameOptions;
using Orvane::Toppleyard::ScenarioRunner;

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
        return 2;
    }
    Game game(go);
    ScenarioRunner runner(game, std::cout, options.fps);
    auto result = runner.RunFile(options.file);
    if (!result.ok) {
        if (result.line > 0) {
            std::cerr << options.file << ":" << result.line << ": " << result.message << "\n";
        } else {
            std::cerr << "toppleyard: " << result.message << "\n";
        }
        return 1;
    }
    return 0;
}

int RunDemo(const std::string& dataFolder, const DemoOptions& options) {
    std::string folder = dataFolder;
    if (folder.empty()) {
        folder = (std::filesystem::temp_directory_path() /
                  ("toppleyard-demo-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::remove_all(folder);
    }
    GameOptions go;
    go.dataFolder = folder;
    go.echoLog = false;
    go.synthesizeSounds = false;
    Game game(go);
    ScenarioRunner runner(game, std::cout);
    std::cout << "Toppleyard demo (data folder " << folder << ", screenshots to " << options.outDir
              << ")\n";
    const char* script = R"(
        # Look at the ceiling first: nothing to find.
        camera 0 1.4 -1.2 0 2.6 0.5
        wait 2
        expect controller.waitingForPoint == true
        # Then at the floor: the floor plane is found and the first move begins.
        camera 0 1.35 -1.2 0 0 0.4
        until panels.placeScene == true 10
        wait 0.5
        press placeScene/placeSceneBtn
        wait 1
        expect panels.topBar == true
    )";
    auto result = runner.RunText(script);
    if (!result.ok) {
        std::cerr << "demo failed at step " << result.line << ": " << result.message << "\n";
        return 1;
    }
    auto dump = Orvane::Toppleyard::StateDump(game);
    std::cout << "Scanned the floor and placed the board at " << dump["scene"]["position"].dump()
              << " after " << dump["time"]["real"].get<double>() << " s\n";
    std::cout << "Dominoes on the board: " << dump["board"]["dominoes"] << "\n";
    return 0;
}

int RunPlay(const std::string&, const PlayOptions&) {
    std::cerr << "toppleyard play: the window is not available in this build yet\n";
    return 1;
}

}  // namespace toppleyard::cli
