#pragma once
// A replay clip of a track: the game knocks the first domino headless, and every frame
// of the fall is drawn with the game's renderer, from a camera that follows the wave
// front (ReplayCamera), with the statistics card over it, and encoded as H.264 in MP4.
// The sound track is what the player hears: the game's own sound groups and music,
// mixed offline a frame's worth at a time in step with the pictures, as AAC.
// The clip opens on the standing track for a moment, runs until every domino has
// toppled or the chain has stalled, and holds the end for a moment. The card's toppled
// count follows the topples the clip records as they happen, frame by frame (the game's
// own card counts once a real second).

#include <cstdint>
#include <functional>
#include <string>

#include "model/DominoLayout.h"
#include "platform/Result.h"

namespace Orvane::Toppleyard::app {

// The game speeds a clip may play at (ReplayOptions::slow). The clip's length grows as
// 1 / slow, so the slowest is where a short track's clip still fits in the longest.
inline constexpr float kMinReplaySlow = 0.05f;
inline constexpr float kMaxReplaySlow = 4.0f;
// The longest clip, in clip seconds: one that reaches it ends there, a valid clip of the
// fall so far (ReplayReport::cut), so that no track and no speed make it run on for ever.
inline constexpr int kMaxReplayClipSeconds = 300;

// What one frame of the clip shows, as it is written.
struct ReplayFrame {
    std::int64_t frame = 0;
    int32_t toppled = 0;       // dominoes tilted past 45 degrees by this frame
    std::string toppledLabel;  // the statistics card's toppled count in the picture
};

struct ReplayOptions {
    int width = 1080;  // pixels of the clip; even
    int height = 1920;
    int fps = 60;       // frames per second of the clip
    float slow = 1.0f;  // game seconds per clip second, kMinReplaySlow to kMaxReplaySlow: 0.5
                        // plays the fall at half speed
    float leadSeconds = 0.5f;   // clip seconds of the standing track before the knock
    float stallSeconds = 2.0f;  // game seconds without a new topple that end the chain
    float tailSeconds = 1.0f;   // clip seconds held after the statistics show the end
    bool mute = false;          // true: a clip without a sound stream
    // Called after each frame written, with the dominoes toppled so far and their number.
    std::function<void(int32_t toppled, int32_t total)> progress;
    // Called after each frame written with what it shows; may be empty.
    std::function<void(const ReplayFrame&)> frameShown;
};

struct ReplayReport {
    std::int64_t frames = 0;  // frames in the clip
    int32_t dominoes = 0;
    int32_t toppled = 0;       // toppled during the clip, as the fall counts them
    bool stalled = false;      // the chain stopped before its last domino
    bool cut = false;          // the clip reached kMaxReplayClipSeconds while the chain fell
    double renderSeconds = 0;  // wall time of the frames: simulating, drawing and encoding
    std::string encoder;       // the FFmpeg encoder used
};

// Writes the clip of `layout` falling to `path` (a local file). Opens its own hidden GL
// context on SDL's offscreen driver unless SDL_VIDEODRIVER names another, and a game in
// a temporary data folder of its own. A signal (ty::Interrupted()) ends it within a frame
// with a failure, and nothing written.
[[nodiscard]] ty::Result<ReplayReport> RecordReplay(const DominoLayout& layout,
                                                    const std::string& path,
                                                    const ReplayOptions& options);

}  // namespace Orvane::Toppleyard::app
