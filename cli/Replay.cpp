// `toppleyard replay TRACK.scene --out fall.mp4 [--mute]`: renders the fall of a track
// headless and writes it as a video clip, with the game's sound unless muted.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Replay.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "model/LayoutText.h"
#include "platform/AppEnv.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"

namespace Orvane::Toppleyard::cli {

namespace {

// The sides of a clip: even (yuv420p halves them), and at most 4K either way round,
// which phones play.
constexpr int kMinSide = 16;
constexpr int kMaxShortSide = 2160;
constexpr int kMaxLongSide = 3840;
constexpr int kMaxFps = 120;

// The shortest text that reads back as `value`: "0.05", "4".
std::string Number(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Accepts the text when the number uses up all of it: "60" passes, while "60fps" stops at the "f"
// and is refused, as is "59.5" for an int. Empty text, a leading space or a plus sign fails too,
// and the result does not depend on the locale.
template <typename T>
bool ParseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The options checked and turned into the recorder's; false with the message printed.
bool ReadOptions(const ReplayOptions& in, Orvane::Toppleyard::app::ReplayOptions& out) {
    auto refuse = [](const std::string& message) {
        std::cerr << "toppleyard replay: " << message << "\n";
        return false;
    };
    int w = 0, h = 0;
    if (!ParseScreenSize(in.size, w, h))
        return refuse("--size must look like 1080x1920 (width x height in pixels)");
    if (w % 2 != 0 || h % 2 != 0) return refuse("--size needs an even width and height");
    if (std::min(w, h) < kMinSide || std::min(w, h) > kMaxShortSide ||
        std::max(w, h) > kMaxLongSide) {
        return refuse("--size must be from 16x16 to 2160x3840, either way round");
    }
    int fps = 0;
    if (!ParseWhole(in.fps, fps) || fps < 1 || fps > kMaxFps)
        return refuse("--fps must be a whole number from 1 to 120");
    float slow = 0;
    using Orvane::Toppleyard::app::kMaxReplaySlow;
    using Orvane::Toppleyard::app::kMinReplaySlow;
    if (!ParseWhole(in.slow, slow) || !(slow >= kMinReplaySlow && slow <= kMaxReplaySlow)) {
        const std::string message =
            "--slow must be from " + Number(kMinReplaySlow) + " to " + Number(kMaxReplaySlow) +
            " (0.5 plays the fall at half speed; a clip lasts at most " +
            std::to_string(Orvane::Toppleyard::app::kMaxReplayClipSeconds) + " s)";
        return refuse(message);
    }
    out.width = w;
    out.height = h;
    out.fps = fps;
    out.slow = slow;
    out.mute = in.mute;
    return true;
}

}  // namespace

int RunReplay(const ReplayOptions& options) {
    Orvane::Toppleyard::app::ReplayOptions recording;
    if (!ReadOptions(options, recording)) return 1;
    auto fail = [](const std::string& message) {
        std::cerr << "toppleyard replay: " << message << "\n";
        return 1;
    };
    // Checked before the clip is made; the encoder checks the target again at the end.
    if (auto usable = ty::CheckOutputTarget(options.out); !usable) return fail(usable.error());
    if (auto other = ty::CheckOutputIsNotInput(options.out, options.track); !other) {
        return fail(other.error());
    }
    auto file = Orvane::Toppleyard::ReadTrackFile(options.track);
    if (!file) return fail(file.error());
    auto layout = Orvane::Toppleyard::ReadLayoutText(file.value());
    if (!layout) {
        std::cerr << "toppleyard replay: " << options.track
                  << " is not a track file: " << layout.error().message << "\n";
        return 1;
    }
    ProgressBar bar(!options.progressLines && ty::StandardOutputIsTerminal(), "toppled");
    int32_t told = -1;
    recording.progress = [&bar, &told, lines = options.progressLines](int32_t toppled,
                                                                      int32_t total) {
        if (!lines) {
            bar.Show(toppled, total);
        } else if (toppled != told) {
            told = toppled;
            std::printf("toppled %d of %d\n", toppled, total);
            std::fflush(stdout);
        }
    };
    auto made = Orvane::Toppleyard::app::RecordReplay(layout.value(), options.out, recording);
    bar.Clear();
    if (!made) {
        // main() says that a signal stopped the clip.
        if (ty::Interrupted()) return 1;
        std::cerr << "toppleyard replay: " << made.error() << "\n";
        return 1;
    }
    const auto& r = made.value();
    const double seconds = static_cast<double>(r.frames) / recording.fps;
    std::printf("Wrote %s: %lld frames, %.2f s at %d fps, %dx%d, H.264 (%s), %s\n",
                options.out.c_str(), static_cast<long long>(r.frames), seconds, recording.fps,
                recording.width, recording.height, r.encoder.c_str(),
                recording.mute ? "silent" : "sound AAC");
    std::printf("Toppled %d of %d dominoes%s\n", r.toppled, r.dominoes,
                r.stalled ? " (the chain stopped)" : "");
    if (r.cut) {
        std::printf("The clip stops at its longest, %d s, while the chain still falls\n",
                    Orvane::Toppleyard::app::kMaxReplayClipSeconds);
    }
    std::printf("Rendered %.1f frames a second (%.2f s)\n",
                r.renderSeconds > 0 ? static_cast<double>(r.frames) / r.renderSeconds : 0.0,
                r.renderSeconds);
    return 0;
}

}  // namespace Orvane::Toppleyard::cli
