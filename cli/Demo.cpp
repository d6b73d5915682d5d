// `toppleyard demo`: the game on its built-in default, driven through the interface
// as a player would, headless. Each step is a few lines of scenario script; a step
// whose controls are not in this build is skipped with a note, so the demo runs on
// every stage of the game.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/GameView.h"
#include "cli/Commands.h"
#include "model/Domino.h"
#include "platform/ui/Ui.h"
#include "scene/Game.h"
#include "scene/Scenario.h"
#include "scene/StateDump.h"

namespace toppleyard::cli {

namespace {

using Orvane::Toppleyard::Game;
using Orvane::Toppleyard::ScenarioRunner;
using Orvane::Toppleyard::ToolMode;

// Scan the room and set the board down.
constexpr const char* kScanAndPlace = R"(
    # Look at the ceiling first: nothing to find.
    camera 0 1.4 -1.2 0 2.6 0.5
    wait 2
    expect controller.waitingForPoint == true
    screenshot {out}/01-scanning.png
    # Then at the floor: the floor plane is found and the first move begins.
    camera 0 1.35 -1.2 0 0 0.4
    until panels.placeScene == true 10
    wait 0.5
    screenshot {out}/02-placing.png
    press placeScene/placeSceneBtn
    wait 1
    expect panels.topBar == true
)";

// The tools in the order the track uses them, each with the colour mode it paints in:
// flow, random, or a solid swatch.
struct ToolStep {
    ToolMode mode;
    const char* colour;  // "flow", "random" or a swatch index
    bool followsCursor;  // the curve editors: the end point follows the floor cursor
};
constexpr ToolStep kTools[] = {
    {ToolMode::STRAIGHT, "flow", false},
    {ToolMode::CURVELEFTSMALL, "random", false},
    {ToolMode::CURVERIGHTSMALL, "2", false},
    {ToolMode::CURVERIGHTMEDIUM, "flow", false},
    {ToolMode::CURVELEFTMEDIUM, "random", false},
    {ToolMode::STRAIGHT, "4", false},
    {ToolMode::CURVELEFTLARGE, "flow", false},
    {ToolMode::CURVERIGHTLARGE, "random", false},
    {ToolMode::LINESMOOTH, "0", true},
    {ToolMode::CURVECUSTOM, "flow", true},
    {ToolMode::DIAMOND, "random", false},
};

class Demo {
public:
    Demo(Game& game, std::string out)
        : game_(game), runner_(game, std::cout), out_(std::move(out)) {
        runner_.screenshot = [this](const std::string& file, std::string* error) {
            const bool ok = shots_.Save(game_, file, error);
            if (ok) std::cout << "  screenshot " << file << "\n";
            return ok;
        };
    }

    int Run() {
        if (!Step("scan the floor and place the board", kScanAndPlace)) return 1;
        auto dump = Orvane::Toppleyard::StateDump(game_);
        std::cout << "Placed the board at " << dump["scene"]["position"].dump() << " after "
                  << dump["time"]["real"].get<double>() << " s\n";
        BuildTrack();
        Play();
        return 0;
    }

private:
    // Runs script lines ({out} stands for the screenshot folder); false on failure.
    bool Step(const std::string& what, std::string script) {
        for (std::size_t at; (at = script.find("{out}")) != std::string::npos;) {
            script.replace(at, 5, out_);
        }
        auto result = runner_.RunText(script);
        if (!result.ok) {
            std::cerr << "demo: " << what << " failed at line " << result.line << ": "
                      << result.message << "\n";
        }
        return result.ok;
    }

    // Whether the control exists and can be used now.
    bool Usable(const std::string& path) {
        ty::ui::Element* e = ty::ui::FindControl(game_.world(), path);
        return e && ty::ui::IsInteractable(*e);
    }

    const nlohmann::ordered_json* Key(const nlohmann::ordered_json& dump, const char* key) {
        return Orvane::Toppleyard::FindInDump(dump, key);
    }

    long Dominoes() {
        auto dump = Orvane::Toppleyard::StateDump(game_);
        const auto* n = Key(dump, "board.dominoes");
        return n && n->is_number() ? n->get<long>() : 0;
    }

    ty::Vec3 DumpVec(const char* key, ty::Vec3 fallback) {
        auto dump = Orvane::Toppleyard::StateDump(game_);
        const auto* v = Key(dump, key);
        if (!v || !v->is_array() || v->size() != 3) return fallback;
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }

    static std::string Camera(ty::Vec3 eye, ty::Vec3 target) {
        std::ostringstream s;
        s << "camera " << eye.x << " " << eye.y << " " << eye.z << " " << target.x << " "
          << target.y << " " << target.z << "\n";
        return s.str();
    }

    // Holds the phone over the end of the track, looking a little past it (the floor
    // cursor then lies where the next piece should reach).
    std::string LookPastTrackEnd(ty::Vec3 ahead) {
        const ty::Vec3 scene = DumpVec("scene.position", {});
        const ty::Vec3 end = DumpVec("board.lastWorld", scene);
        const ty::Vec3 target = end + ahead;
        return Camera(target + ty::Vec3{0, 1.1f, -0.8f}, target) + "frames 20\n";
    }

    void PaintWith(const std::string& colour) {
        const std::string path =
            colour == "flow" || colour == "random" ? "colors/" + colour : "colors/swatch/" + colour;
        if (Usable(path)) {
            Step("colour " + colour, "press " + path + "\n");
        } else {
            NoteOnce("colour panel", "the colour control " + path + " is not in this build");
        }
    }

    void BuildTrack() {
        std::cout << "Building a track with every tool:\n";
        int step = 0;
        for (const ToolStep& t : kTools) {
            ++step;
            const std::string name(Orvane::Toppleyard::ToolModeName(t.mode));
            const long before = Dominoes();
            PaintWith(t.colour);
            if (!Usable("segments/" + name) && Usable("addDominoBtn/open")) {
                Step("open the segment menu", "press addDominoBtn/open\nwait 0.4\n");
            }
            if (!Usable("segments/" + name)) {
                std::cout << "  " << name << ": skipped (the segment menu is not open)\n";
                continue;
            }
            if (!Step("choose " + name, "toggle segments/" + name + " on\nwait 0.4\n")) continue;
            // Confirm: the curve editors take one confirm per phase, with the cursor moved
            // between them; the preset placers add on the first.
            for (int phase = 0; phase < 3 && Usable("tool/confirm") && Dominoes() == before;
                 ++phase) {
                if (t.followsCursor) {
                    const float side = phase == 0 ? 0.25f : -0.1f;
                    Step("aim " + name, LookPastTrackEnd({side, 0, 0.35f}));
                }
                Step("confirm " + name, "press tool/confirm\nwait 0.3\n");
            }
            if (Usable("tool/done")) Step("close " + name, "press tool/done\nwait 0.3\n");
            const long added = Dominoes() - before;
            if (added > 0) {
                std::cout << "  " << name << " (" << t.colour << "): +" << added << " dominoes\n";
            } else {
                std::cout << "  " << name << ": no dominoes added (the tool is not complete in "
                          << "this build)\n";
            }
            (void)step;
        }
        if (Usable("segments/STRAIGHT"))
            Step("close the menu", "press addDominoBtn/open\nwait 0.4\n");
        FrameTrack();
        Step("screenshot of the track", "wait 0.5\nscreenshot {out}/03-track.png\n");
        std::cout << "Dominoes on the board: " << Dominoes() << "\n";
    }

    // The phone pulled back so the whole track is in view.
    void FrameTrack() {
        const ty::Vec3 scene = DumpVec("scene.position", {});
        const ty::Vec3 end = DumpVec("board.lastWorld", scene);
        const ty::Vec3 mid = (scene + end) * 0.5f;
        const float reach = std::max(0.5f, ty::Length(end - scene));
        Step("frame the track",
             Camera(mid + ty::Vec3{0, 0.9f * reach + 0.5f, -0.8f * reach - 0.4f}, mid) +
                 "frames 10\n");
    }

    void Play() {
        if (!Usable("playbtn/play")) {
            std::cout << "Playing: skipped (the play button is not in this build)\n";
            return;
        }
        const long count = Dominoes();
        Step("play", "press playbtn/play\nwait 0.5\n");
        auto dump = Orvane::Toppleyard::StateDump(game_);
        if (!Key(dump, "stats.percent")) {
            std::cout << "Playing: the statistics are not in this build; stopping here\n";
            Step("end screenshot", "wait 2\nscreenshot {out}/05-end.png\n");
            return;
        }
        const bool half = Step("mid-fall", "until board.toppled >= " + std::to_string(count / 2) +
                                               " 60\nscreenshot {out}/04-falling.png\n");
        const bool all = half && Step("fall", "until stats.percent == 100% 90\n");
        if (!all) std::cout << "Playing: the chain stopped before the end\n";
        Step("end screenshot", "wait 1\nscreenshot {out}/05-end.png\n");
        dump = Orvane::Toppleyard::StateDump(game_);
        std::cout << "Statistics: " << dump["stats"].dump() << "\n";
        if (Usable("playback/reset")) {
            if (Step("rewind", "press playback/reset\nwait 1.5\n")) {
                auto after = Orvane::Toppleyard::StateDump(game_);
                std::cout << "Rewound: " << after["board"]["toppled"] << " toppled\n";
            }
        } else {
            std::cout << "Rewind: skipped (playback/reset is not in this build)\n";
        }
    }

    void NoteOnce(const std::string& topic, const std::string& note) {
        if (noted_.find("[" + topic + "]") != std::string::npos) return;
        noted_ += "[" + topic + "]";
        std::cout << "  note: " << note << "\n";
    }

    Game& game_;
    ScenarioRunner runner_;
    ty::app::OffscreenShots shots_;
    std::string out_;
    std::string noted_;
};

}  // namespace

int RunDemo(const std::string& dataFolder, const DemoOptions& options) {
    std::string folder = dataFolder;
    const bool temporary = folder.empty();
    if (temporary) {
        folder = (std::filesystem::temp_directory_path() /
                  ("toppleyard-demo-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::remove_all(folder);
    }
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::cerr << "demo: cannot make " << options.outDir << ": " << ec.message() << "\n";
        return 1;
    }
    int status = 0;
    {
        Orvane::Toppleyard::GameOptions go;
        go.dataFolder = folder;
        go.echoLog = false;
        go.synthesizeSounds = false;
        go.randomSeed = 7;
        Game game(go);
        std::cout << "Toppleyard demo (data folder " << folder << ", screenshots to "
                  << options.outDir << ")\n";
        status = Demo(game, options.outDir).Run();
    }
    if (temporary) std::filesystem::remove_all(folder, ec);
    return status;
}

}  // namespace toppleyard::cli
