// `toppleyard demo`: the game on its built-in default, driven through the interface
// as a player would, headless. Each step is a few lines of scenario script; the first
// step that fails (a control that is missing, hidden or refused, a screenshot that
// cannot be written) stops the demo with a message that names it. Only a chain that
// stops before its end is reported and lets the demo go on.

#include "cli/Demo.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameView.h"
#include "board/DominoPlacer.h"
#include "cli/Commands.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"
#include "model/Domino.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"
#include "platform/ar/RoomGeometry.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::cli {

namespace {

using Orvane::Toppleyard::Game;
using Orvane::Toppleyard::ScenarioRunner;
using Orvane::Toppleyard::ToolMode;
using ty::Interrupted;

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

// The tools in the order the track uses them, each with the colour mode it paints in
// (flow, random, or a solid swatch). The turns keep the track in a compact serpentine on
// the open floor in front of the phone, clear of the furniture. The curve editors aim
// their end point (and the custom curve its control point) in the track's own frame:
// x to the right of the last domino, z ahead of it.
struct ToolStep {
    ToolMode mode;
    const char* color;
    ty::Vec3 endPoint;      // where the floor cursor puts the end point (curve editors)
    ty::Vec3 controlPoint;  // where it puts the control point (custom curve)
};
constexpr ToolStep kTools[] = {
    {ToolMode::STRAIGHT, "flow", {}, {}},
    {ToolMode::CURVELEFTSMALL, "flow", {}, {}},
    {ToolMode::CURVELEFTMEDIUM, "random", {}, {}},
    {ToolMode::CURVERIGHTLARGE, "random", {}, {}},
    {ToolMode::CURVERIGHTMEDIUM, "2", {}, {}},
    {ToolMode::CURVERIGHTSMALL, "flow", {}, {}},
    {ToolMode::CURVELEFTLARGE, "flow", {}, {}},
    {ToolMode::STRAIGHT, "8", {}, {}},
    {ToolMode::LINESMOOTH, "flow", {0.05f, 0, 0.42f}, {}},
    {ToolMode::CURVECUSTOM, "random", {0.28f, 0, 0.32f}, {0.02f, 0, 0.2f}},
    {ToolMode::DIAMOND, "flow", {}, {}},
};

class Demo {
public:
    Demo(Game& game, std::string folder, const DemoScreenshot& shoot, std::ostream& out,
         std::ostream& err)
        : game_(game), runner_(game, out), folder_(std::move(folder)), out_(out), err_(err) {
        runner_.screenshot = [this, &shoot](const std::string& file, std::string* error) {
            const bool ok = shoot(game_, file, error);
            if (ok) out_ << "  screenshot " << file << "\n";
            return ok;
        };
    }

    int Run() {
        if (!Step("scan the floor and place the board", kScanAndPlace)) return 1;
        auto dump = Orvane::Toppleyard::StateDump(game_);
        out_ << "Placed the board at " << dump["scene"]["position"].dump() << " after "
             << dump["time"]["real"].get<double>() << " s\n";
        if (!BuildTrack() || !Play()) return 1;
        return 0;
    }

private:
    // Runs script lines ({out} stands for the screenshot folder); false on failure.
    bool Step(const std::string& what, std::string script) {
        for (std::size_t at; (at = script.find("{out}")) != std::string::npos;) {
            script.replace(at, 5, folder_);
        }
        auto result = runner_.RunText(script);
        // A signal stops the demo where it is; main() says so.
        if (!result && !result.error().interrupted) {
            err_ << "demo: " << what << " failed at line " << result.error().line << ": "
                 << result.error().message << "\n";
        }
        return result.ok();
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

    // Holds the phone steeply above a floor point given in the frame of the track's
    // last domino, so the floor cursor (the screen centre on the floor) lands there
    // without the ray grazing a domino on the way.
    std::string AimAtTrackPoint(ty::Vec3 local) {
        auto* board = game_.controller().placer;
        const ty::Vec3 end = board->GetLastDomPosition(true);
        const ty::Quat heading = board->GetLastDomRotation(true);
        const ty::Vec3 target = end + ty::Rotate(heading, local);
        const ty::Vec3 back = ty::Rotate(heading, ty::Vec3{0, 0, -0.25f});
        return Camera(target + back + ty::Vec3{0, 1.1f, 0}, target) + "frames 20\n";
    }

    bool PaintWith(const std::string& color) {
        const std::string path =
            color == "flow" || color == "random" ? "colors/" + color : "colors/swatch/" + color;
        return Step("colour " + color, "press " + path + "\n");
    }

    // One run of every tool; false at the first step that failed.
    bool BuildTrack() {
        out_ << "Building a track with every tool:\n";
        for (const ToolStep& t : kTools) {
            const std::string name(Orvane::Toppleyard::ToolModeName(t.mode));
            const long before = Dominoes();
            // The segment menu stays open from one tool to the next.
            if (!Usable("segments/" + name) &&
                !Step("open the segment menu", "press addDominoBtn/open\nwait 0.4\n")) {
                return false;
            }
            if (!Step("choose " + name, "toggle segments/" + name + " on\nwait 0.4\n"))
                return false;
            // The colour panel shows while a tool is open; the colour is stamped on the
            // records when the run is confirmed.
            if (!PaintWith(t.color)) return false;
            // The first tool open: its preview, the colour panel, confirm and done.
            if (&t == &kTools[0] &&
                !Step("screenshot of a tool", "wait 0.3\nscreenshot {out}/03a-tool.png\n")) {
                return false;
            }
            if (!AddRun(t, name, before)) return false;
            if (!Step("close " + name, "press tool/done\nwait 0.3\n")) return false;
            const long added = Dominoes() - before;
            if (added > 0) {
                out_ << "  " << name << " (" << t.color << "): +" << added << " dominoes\n";
            } else {
                out_ << "  " << name << ": no dominoes added\n";
            }
        }
        if (!Step("close the menu", "press addDominoBtn/open\nwait 0.4\n")) return false;
        // Let the last run finish dropping in.
        if (!Step("settle",
                  "until board.objects == " + std::to_string(Dominoes()) + " 30\nwait 0.5\n") ||
            !FrameTrack() ||
            !Step("screenshot of the track", "wait 0.5\nscreenshot {out}/03-track.png\n")) {
            return false;
        }
        out_ << "Dominoes on the board: " << Dominoes() << "\n";
        return true;
    }

    // Confirms the open tool's run; the curve editors first take their end point, and
    // the custom curve then its control point.
    bool AddRun(const ToolStep& t, const std::string& name, long before) {
        if (t.mode != ToolMode::LINESMOOTH && t.mode != ToolMode::CURVECUSTOM) {
            return Step("confirm " + name, "press tool/confirm\nwait 0.3\n");
        }
        if (!Step("aim " + name, AimAtTrackPoint(t.endPoint)) ||
            !Step("set the end point", "press tool/confirm\nwait 0.5\n")) {
            return false;
        }
        if (t.mode != ToolMode::CURVECUSTOM || Dominoes() != before) return true;
        return Step("aim the control point", AimAtTrackPoint(t.controlPoint)) &&
               Step("complete the curve", "press tool/confirm\nwait 0.3\n");
    }

    // Where the phone is held, in the frame of its own view, so that every domino of the
    // board fits on the screen between the top cards and the bottom controls.
    struct Framing {
        bool ok = false;
        ty::Vec3 eye;
        ty::Vec3 forward;
    };

    // The closest phone position looking along `forward` that keeps every point inside
    // the band of the screen (fractions of the screen height from the top) with a side
    // margin. In the view's frame each bound is a half-space of eye positions, so the
    // nearest eye solves two small problems, one across and one up the screen.
    static Framing Fit(const std::vector<ty::Vec3>& points, ty::Vec3 forward, float fovDegrees,
                       float aspect, float topFraction, float bottomFraction, float sideMargin) {
        Framing f;
        if (points.empty()) return f;
        const ty::Vec3 F = ty::Normalize(forward);
        const ty::Vec3 R = ty::Normalize(ty::Cross(ty::Vec3::Up(), F));
        const ty::Vec3 U = ty::Cross(F, R);
        const float tanHalf = std::tan(fovDegrees * 0.5f * ty::kPi / 180.0f);
        const float ax = tanHalf * aspect * sideMargin;
        const float top = tanHalf * (1.0f - 2.0f * topFraction);
        const float bottom = tanHalf * (1.0f - 2.0f * bottomFraction);
        float m1 = -1e9f, m2 = -1e9f, m3 = -1e9f, m4 = -1e9f;
        for (const ty::Vec3& p : points) {
            const float pr = ty::Dot(p, R), pu = ty::Dot(p, U), pf = ty::Dot(p, F);
            m1 = std::max(m1, pr - ax * pf);
            m2 = std::max(m2, -pr - ax * pf);
            m3 = std::max(m3, pu - top * pf);
            m4 = std::max(m4, -pu + bottom * pf);
        }
        const float ez = std::min(-(m1 + m2) / (2.0f * ax), -(m3 + m4) / (top - bottom));
        const float ex = 0.5f * ((m1 + ax * ez) + (-m2 - ax * ez));
        const float ey = 0.5f * ((m3 + top * ez) + (-m4 + bottom * ez));
        f.eye = R * ex + U * ey + F * ez;
        f.forward = F;
        f.ok = true;
        return f;
    }

    // The phone held over the whole track, looking down at it: the view direction (of a
    // few around the room) that brings the phone closest while it stays inside the room.
    bool FrameTrack() {
        std::vector<ty::Vec3> points;
        auto* board = game_.controller().placer;
        if (board) {
            for (ty::Object* o : board->dominoObjects) {
                if (!o || !o->activeInHierarchy()) continue;
                const ty::Vec3 p = o->position();
                for (float dx : {-0.015f, 0.015f})
                    for (float dz : {-0.015f, 0.015f})
                        for (float dy : {0.0f, 0.05f}) points.push_back(p + ty::Vec3{dx, dy, dz});
            }
        }
        if (points.empty()) points.push_back(DumpVec("scene.position", {}));
        const ty::RoomGeometry& room = game_.content().room;
        const ty::Screen& screen = game_.world().screen();
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        const float fov = game_.content().camera ? game_.content().camera->fieldOfView : 60.0f;
        // The band between the top cards and the bottom buttons, and the side margin.
        constexpr float kTop = 0.17f, kBottom = 0.86f, kSide = 0.92f;
        constexpr float kPitchDegrees = 52.0f;
        const float pitch = kPitchDegrees * ty::kPi / 180.0f;
        Framing best;
        float bestCost = 1e9f;
        for (int i = 0; i < 8; ++i) {
            // The first direction is the player's own (towards +z); turns cost a little.
            const float yaw = static_cast<float>(i) * ty::kPi / 4.0f;
            const ty::Vec3 forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                                   std::cos(yaw) * std::cos(pitch)};
            Framing f = Fit(points, forward, fov, aspect, kTop, kBottom, kSide);
            if (!f.ok) continue;
            const bool inside =
                f.eye.x > room.floorMin.x + 0.2f && f.eye.x < room.floorMax.x - 0.2f &&
                f.eye.z > room.floorMin.z + 0.2f && f.eye.z < room.floorMax.z - 0.2f &&
                f.eye.y < room.wallHeight - 0.15f;
            if (!inside) continue;
            const float turn = static_cast<float>(std::min(i, 8 - i)) * 0.15f;
            const float cost = f.eye.y * (1.0f + turn);
            if (cost < bestCost) bestCost = cost, best = f;
        }
        if (!best.ok)
            best = Fit(points, {0, -std::sin(pitch), std::cos(pitch)}, fov, aspect, kTop, kBottom,
                       kSide);
        trackEye_ = best.eye;
        trackTarget_ = best.eye + best.forward;
        return Step("frame the track", Camera(trackEye_, trackTarget_) + "frames 10\n");
    }

    // Knocks the track over, then rewinds it; false at the first step that failed. A
    // chain that stops before its end is reported and the demo goes on.
    bool Play() {
        const long count = Dominoes();
        // The falling, end and rewound screenshots share the track's framing.
        if (!Step("play", Camera(trackEye_, trackTarget_) + "press playbtn/play\nwait 0.5\n"))
            return false;
        const bool half = Step("mid-fall", "until board.toppled >= " + std::to_string(count / 2) +
                                               " 60\nscreenshot {out}/04-falling.png\n");
        const bool all = half && Step("fall", "until stats.percent == 100% 90\n");
        if (Interrupted()) return false;
        if (!all) out_ << "Playing: the chain stopped before the end\n";
        if (!Step("end screenshot", "wait 1\nscreenshot {out}/05-end.png\n")) return false;
        auto dump = Orvane::Toppleyard::StateDump(game_);
        out_ << "Statistics: " << dump["stats"].dump() << "\n";
        // The dominoes go home a few per frame, the count resets, and the first
        // domino is knocked again.
        if (!Step("rewind", "press playback/reset\nuntil board.toppled == 0 30\n")) return false;
        out_ << "Rewound: every domino stands again; the first one is knocked anew\n";
        if (!Step("after the rewind", "wait 3\nscreenshot {out}/06-rewound.png\n")) return false;
        auto after = Orvane::Toppleyard::StateDump(game_);
        out_ << "After the rewind: " << after["stats"].dump() << "\n";
        return true;
    }

    Game& game_;
    ScenarioRunner runner_;
    std::string folder_;
    std::ostream& out_;
    std::ostream& err_;
    ty::Vec3 trackEye_;
    ty::Vec3 trackTarget_;
};

}  // namespace

int RunDemoOn(Game& game, const std::string& outDir, const DemoScreenshot& shoot, std::ostream& out,
              std::ostream& err) {
    return Demo(game, outDir, shoot, out, err).Run();
}

int RunDemo(const std::string& dataFolder, const DemoOptions& options) {
    // Without a data folder of its own the demo plays in a fresh one, removed afterwards.
    std::optional<ty::TempFolder> temporary;
    std::string folder = dataFolder;
    if (folder.empty()) {
        folder = temporary.emplace("toppleyard-demo").path();
        if (folder.empty()) {
            std::cerr << "demo: no temporary data folder could be made\n";
            return 1;
        }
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
        Orvane::Toppleyard::app::OffscreenShots shots;
        status = RunDemoOn(
            game, options.outDir,
            [&shots](Game& g, const std::string& file, std::string* error) {
                return shots.Save(g, file, error);
            },
            std::cout, std::cerr);
    }
    return status;
}

}  // namespace Orvane::Toppleyard::cli
