// `toppleyard replay TRACK.scene --out fall.mp4`: renders the fall of a track headless
// and writes it as a video clip.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Replay.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "model/LayoutText.h"
#include "platform/AppEnv.h"
#include "platform/Files.h"

namespace Orvane::Toppleyard::cli {

namespace {

// The sides of a clip: even (yuv420p halves them), and at most 4K either way round,
// which phones play.
constexpr int kMinSide = 16;
constexpr int kMaxShortSide = 2160;
constexpr int kMaxLongSide = 3840;
constexpr int kMaxFps = 120;
constexpr float kMaxSlow = 4.0f;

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
    auto refuse = [](const char* message) {
        std::cerr << "toppleyard replay: " << message << "\n";
        return false;
    };
    int w = 0, h = 0;
    if (!ParseScreenSize(in.size, w, h))
        return refuse("--size must look like 1080x1920 (width x height in pixels)");
    if (w % 2 != 0 || h % 2 != 0) return refuse("--size needs an even width and height");
    // Testing the shorter and the longer side apart makes the limits independent of orientation:
    // 2160x3840 and 3840x2160 both pass, but 3000x3000 fails because its shorter side is above
    // 2160.
    if (std::min(w, h) < kMinSide || std::min(w, h) > kMaxShortSide ||
        std::max(w, h) > kMaxLongSide) {
        return refuse("--size must be from 16x16 to 2160x3840, either way round");
    }
    int fps = 0;
    if (!ParseWhole(in.fps, fps) || fps < 1 || fps > kMaxFps)
        return refuse("--fps must be a whole number from 1 to 120");
    float slow = 0;
    // Written as a negated range so that "nan", which from_chars parses as a float, is refused:
    // every comparison with it is false. Infinity fails the upper bound.
    if (!ParseWhole(in.slow, slow) || !(slow > 0 && slow <= kMaxSlow))
        return refuse("--slow must be above 0 and at most 4 (0.5 plays the fall at half speed)");
    // Filled in after the last check, so a refusal leaves the recorder's options as they were.
    out.width = w;
    out.height = h;
    out.fps = fps;
    out.slow = slow;
    return true;
}

}  // namespace

int RunReplay(const ReplayOptions& options) {
    Orvane::Toppleyard::app::ReplayOptions recording;
    if (!ReadOptions(options, recording)) return 1;
    std::error_code ec;
    // A path that does not exist yet is the usual case: the call then returns false instead of
    // throwing, and `ec` needs no look.
    if (std::filesystem::is_directory(options.out, ec)) {
        std::cerr << "toppleyard replay: --out names a folder; give the clip's file name, such as "
                     "fall.mp4\n";
        return 1;
    }
    auto file = ty::ReadTextFile(options.track);
    if (!file) {
        std::cerr << "toppleyard replay: " << options.track << ": " << file.error() << "\n";
        return 1;
    }
    auto layout = Orvane::Toppleyard::ReadLayoutText(file.value());
    if (!layout) {
        std::cerr << "toppleyard replay: " << options.track
                  << " is not a track file: " << layout.error().message << "\n";
        return 1;
    }
    // The callback holds this bar by reference, so it may be called during RecordReplay but not
    // after this function returns.
    ProgressBar bar(ty::StandardOutputIsTerminal(), "toppled");
    recording.progress = [&bar](int32_t toppled, int32_t total) { bar.Show(toppled, total); };
    auto made = Orvane::Toppleyard::app::RecordReplay(layout.value(), options.out, recording);
    // Comes before either outcome is printed, so the error or the summary starts on an empty line
    // instead of behind the bar.
    bar.Clear();
    if (!made) {
        std::cerr << "toppleyard replay: " << made.error() << "\n";
        return 1;
    }
    const auto& r = made.value();
    // Playing time of the clip, from the frame count and the output rate: 300 frames at 60 fps
    // give 5.00 s. The slow factor does not enter here.
    const double seconds = static_cast<double>(r.frames) / recording.fps;
    std::printf("Wrote %s: %lld frames, %.2f s at %d fps, %dx%d, H.264 (%s)\n", options.out.c_str(),
                static_cast<long long>(r.frames), seconds, recording.fps, recording.width,
                recording.height, r.encoder.c_str());
    // A chain that stopped is still a clip written, so it is noted here and the exit status stays
    // 0.
    std::printf("Toppled %d of %d dominoes%s\n", r.toppled, r.dominoes,
                r.stalled ? " (the chain stopped)" : "");
    // A render time of zero prints a rate of 0.0 instead of dividing by it.
    std::printf("Rendered %.1f frames a second (%.2f s)\n",
                r.renderSeconds > 0 ? static_cast<double>(r.frames) / r.renderSeconds : 0.0,
                r.renderSeconds);
    return 0;
}

}  // namespace Orvane::Toppleyard::cli
