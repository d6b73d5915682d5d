#include "app/Replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/GameView.h"
#include "app/OffscreenContext.h"
#include "app/ReplayCamera.h"
#include "board/DominoPlacer.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "harness/TrackSimulation.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"
#include "platform/audio/AudioManager.h"
#include "platform/ui/Ui.h"
#include "platform/video/VideoEncoder.h"
#include "playback/DisplayStats.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"

namespace Orvane::Toppleyard::app {

ty::Result<ReplayReport> RecordReplay(const DominoLayout& layout, const std::string& path,
                                      const ReplayOptions& options) {
    if (layout.layout.empty()) return ty::Failure{"the track holds no domino"};
    if (!(options.slow >= kMinReplaySlow && options.slow <= kMaxReplaySlow)) {
        return ty::Failure{"the clip's speed lies outside its range"};
    }
    const ty::TempFolder folder("toppleyard-replay");
    if (folder.path().empty()) return ty::Failure{"no temporary data folder could be made"};

    OffscreenContext context(OffscreenContext::Driver::Headless, options.width, options.height);
    if (!context.ok()) return ty::Failure{"no OpenGL context: " + context.error()};

    GameOptions go;
    go.dataFolder = folder.path();
    go.screenWidth = options.width;
    go.screenHeight = options.height;
    // The clip's sound is mixed by hand (AudioManager::Render); no device is opened.
    go.synthesizeSounds = !options.mute;
    go.openAudioDevice = false;
    go.echoLog = false;
    go.randomSeed = 1;
    Game game(go);
    std::string why;
    auto view =
        GameView::Create(options.width, options.height, game.content().room, kDominoBodySize, &why);
    if (!view) return ty::Failure{"the renderer did not start: " + why};
    ty::VideoSettings settings{options.width, options.height, options.fps};
    settings.audioSampleRate = options.mute ? 0 : ty::kAudioSampleRate;
    auto video = ty::VideoEncoder::Open(path, settings);
    if (!video) return ty::Failure{video.error()};
    ty::VideoEncoder& encoder = *video.value();

    const float frameSeconds = 1.0f / static_cast<float>(options.fps);
    game.Frame(frameSeconds);
    // A track file may reach beyond the room's floor; the room's furniture stays, as drawn.
    UnboundFloor(game);
    PlaceTrackOnBoard(game, layout);
    game.Frame(frameSeconds);
    SceneController& hub = game.controller();
    if (!hub.placer) return ty::Failure{"the scene has no board"};
    DominoPlacer& board = *hub.placer;
    ty::World& world = game.world();
    // A whole frame of slowed or hastened game time is simulated, never cut short.
    world.time().maxStepsPerFrame = std::max(
        world.time().maxStepsPerFrame,
        static_cast<int>(std::ceil(frameSeconds * options.slow / world.time().fixedDelta)) + 2);

    // The interface a finished placement shows (PlaceTrackOnBoard skips the scan), then
    // play mode through the play button, as a player enters it.
    if (UIController* ui = hub.uiController) {
        ui->ShowUI(true);
        ui->ShowPlaybackUI(true);
    }
    std::ostringstream log;
    ScenarioRunner runner(game, log, static_cast<float>(options.fps));
    if (auto shown = runner.RunText("until panels.playbtn == true 5\n"); !shown)
        return ty::Failure{"the play button did not show: " + shown.error().message};
    WaveFront watch(board);
    const ty::ui::Element* stats = ty::ui::FindControl(world, "playback/stats", true);
    const ty::Object* overlay = stats ? &stats->object() : nullptr;
    auto* card = world.FindObjectOfType<DisplayStats>(true);
    ReplayCamera camera({}, watch.dominoes().front().position, watch.dominoes().front().heading);

    ReplayReport report;
    report.dominoes = static_cast<int32_t>(watch.dominoes().size());
    report.encoder = encoder.encoderName();
    const auto wallStart = std::chrono::steady_clock::now();
    const float fps = static_cast<float>(options.fps);
    const std::int64_t leadFrames = std::lround(options.leadSeconds * fps);
    const std::int64_t maxFrames = std::int64_t{kMaxReplayClipSeconds} * options.fps;
    double lastTopple = 0;    // game time of the last new topple
    double chainOverAt = -1;  // clip time the chain ended
    double endAt = -1;        // clip time the clip ends
    int32_t counted = 0;
    std::vector<float> sound;  // one frame's interleaved stereo samples
    for (std::int64_t frame = 0;; ++frame) {
        // A signal ends the clip unwritten: the encoder removes its temporary file.
        if (ty::Interrupted()) return ty::Failure{"interrupted"};
        if (frame == leadFrames) {
            if (auto pressed = runner.RunText("press playbtn/play\n"); !pressed)
                return ty::Failure{"the play button refused: " + pressed.error().message};
            hub.SetTimeScale(options.slow);
            lastTopple = world.time().gameTime;
        }
        const double simulatedBefore = world.time().physicsTime;
        if (frame > 0) game.Frame(frameSeconds);
        const double clipTime = static_cast<double>(frame) * frameSeconds;
        // The topples are the fall's own (TiltedPastEdge), as the check and `simulate`
        // count them; the watch's tilts only steer the camera.
        const int32_t watched =
            watch.Update(static_cast<float>(world.time().physicsTime - simulatedBefore));
        const ChainPhysics* fall = board.Fall();
        const int32_t toppled = fall ? fall->toppled() : std::max(counted, watched);
        if (toppled != counted) {
            counted = toppled;
            lastTopple = world.time().gameTime;
        }
        // The card shows the topples recorded so far, not the board's once-a-second count.
        if (card) card->ShowToppled(counted);
        camera.Update(watch.dominoes(), frame > 0 ? frameSeconds : 0.0f);
        game.SetCamera(camera.eye(), camera.target());
        view->RenderRecording(game, overlay);
        const Image image = view->target().ReadPixels();
        if (auto added = encoder.AddFrame(image.rgba); !added) return ty::Failure{added.error()};
        if (!options.mute) {
            // The sound of this frame's span of the clip, sample-exact over the whole clip
            // whatever the frame rate: the hits that started this frame begin with it.
            const std::int64_t due = (frame + 1) * ty::kAudioSampleRate / options.fps;
            const auto count = static_cast<int>(due - encoder.audioSamples());
            sound.resize(2 * static_cast<std::size_t>(count));
            game.audio().Render(sound.data(), count);
            if (auto mixed = encoder.AddAudio(sound); !mixed) return ty::Failure{mixed.error()};
        }
        if (options.progress) options.progress(counted, report.dominoes);
        if (options.frameShown) {
            ReplayFrame shown{frame, counted, {}};
            if (card && card->toppledCountText) shown.toppledLabel = card->toppledCountText->text;
            options.frameShown(shown);
        }

        if (frame >= leadFrames) {
            const bool chainOver = counted == report.dominoes ||
                                   world.time().gameTime - lastTopple >= options.stallSeconds;
            if (chainOver && chainOverAt < 0) {
                chainOverAt = clipTime;
                endAt = clipTime + options.tailSeconds;
            }
            if (endAt >= 0 && clipTime >= endAt) break;
        }
        // The longest clip ends here, whatever the chain does.
        if (frame + 1 >= maxFrames) {
            report.cut = chainOverAt < 0;
            break;
        }
    }
    if (auto done = encoder.Finish(); !done) return ty::Failure{done.error()};
    report.renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    report.frames = encoder.frames();
    report.toppled = counted;
    report.stalled = !report.cut && counted < report.dominoes;
    return report;
}

}  // namespace Orvane::Toppleyard::app
