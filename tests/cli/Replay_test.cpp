// `toppleyard replay` as a user runs it: the built binary, headless, writing a clip
// that is then decoded frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "tests/GameTestKit.h"
#include "tests/VideoClip.h"

namespace Orvane::Toppleyard::cli {
namespace {

using Orvane::Toppleyard::testing::DecodeClip;
using Orvane::Toppleyard::testing::DecodeSound;
using Orvane::Toppleyard::testing::Mp4TopBoxes;
using Orvane::Toppleyard::testing::ReadFile;
using Orvane::Toppleyard::testing::TempFolder;
using Orvane::Toppleyard::testing::WriteFile;

// No display, no sound card; and in the sanitizer build no leak report for the
// child: the GL driver (Mesa) keeps allocations it never frees.
// timeout(1) ends a clip that would never end with status 124.
constexpr const char* kHeadless =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 timeout 600 ";

// Runs `toppleyard replay ARGS` in `folder`; the exit status, and what it printed in `log`.
int Replay(const TempFolder& folder, const std::string& args, std::string& log) {
    const std::string command = "cd '" + folder.path() + "' && " + kHeadless + "'" +
                                TOPPLEYARD_BIN + "' replay " + args + " > replay.log 2>&1";
    const int status = std::system(command.c_str());
    log = ReadFile(folder.File("replay.log"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A short straight track, written where the command finds it.
void WriteTrack(const TempFolder& folder, int32_t dominoes) {
    WriteFile(folder.File("track.scene"), WriteLayoutText(StraightTrack(dominoes)).value());
}

// Luma statistics of a frame: how much it varies, and how far it is from another.
double Pixels(const std::vector<std::uint8_t>& rgba) {
    return static_cast<double>(rgba.size()) / 4;
}
double Luma(const std::vector<std::uint8_t>& rgba, std::size_t i) {
    return 0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2];
}
double Spread(const std::vector<std::uint8_t>& rgba) {
    double sum = 0, squares = 0;
    const double n = Pixels(rgba);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const double y = Luma(rgba, i);
        sum += y;
        squares += y * y;
    }
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) sum += std::abs(Luma(a, i) - Luma(b, i));
    return sum / Pixels(a);
}

// Twenty dominoes in a phone's portrait shape: the clip holds as many frames as the
// command says it wrote, of the size asked for, H.264 High in yuv420p with the index in
// front; every frame shows the scene (none blank), the track stands still before the
// knock, and the picture changes frame after frame while the chain falls.
TEST(ReplayClip, DecodesToTheFallOfTheTrack) {
    const TempFolder folder;
    WriteTrack(folder, 20);
    std::string log;
    ASSERT_EQ(Replay(folder, "track.scene --out fall.mp4 --size 160x284 --fps 30", log), 0) << log;
    const std::string wrote = "Wrote fall.mp4: ";
    const std::size_t at = log.find(wrote);
    ASSERT_NE(at, std::string::npos) << log;
    const int frames = std::atoi(log.c_str() + at + wrote.size());
    EXPECT_NE(log.find(" frames, ", at), std::string::npos) << log;
    EXPECT_NE(log.find("Toppled 20 of 20 dominoes"), std::string::npos) << log;

    std::vector<std::uint8_t> previous, first;
    double flattest = 1e9;
    std::vector<double> changes;  // from each frame to the next
    const auto info =
        DecodeClip(folder.File("fall.mp4"), [&](int index, const std::vector<std::uint8_t>& rgba) {
            flattest = std::min(flattest, Spread(rgba));
            if (index > 0) changes.push_back(MeanDifference(previous, rgba));
            if (index == 0) first = rgba;
            previous = rgba;
        });
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.frames, frames);
    EXPECT_EQ(info.codec, "h264");
    EXPECT_EQ(info.profile, 100);  // High
    EXPECT_EQ(info.pixelFormat, "yuv420p");
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 284);
    EXPECT_DOUBLE_EQ(info.fps, 30.0);
    const auto boxes = Mp4TopBoxes(folder.File("fall.mp4"));
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"),
              std::find(boxes.begin(), boxes.end(), "mdat"));
    // Half a second of the standing track, the fall of 20 dominoes (about a third of a
    // second), the statistics catching up and a second's hold.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 150);

    EXPECT_GT(flattest, 10.0) << "a blank frame";
    ASSERT_EQ(changes.size(), static_cast<std::size_t>(frames - 1));
    for (int i = 0; i < 12; ++i) EXPECT_LT(changes[static_cast<std::size_t>(i)], 0.5) << i;
    int moving = 0;
    for (std::size_t i = 15; i < 35; ++i) moving += changes[i] > 1.0 ? 1 : 0;
    EXPECT_GE(moving, 10);
    EXPECT_GT(MeanDifference(first, previous), 5.0);
}

double Rms(const std::vector<float>& samples, double from, double to, int rate) {
    const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    double sum = 0;
    for (std::size_t i = a; i < b && i < samples.size(); ++i)
        sum += double{samples[i]} * samples[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

// For a program that runs the command and reads its output (the game's Export clip),
// --progress-lines counts the toppled dominoes in whole lines, from none to all of them.
TEST(ReplayClip, ProgressLinesCountTheToppledDominoes) {
    const TempFolder folder;
    WriteTrack(folder, 6);
    std::string log;
    ASSERT_EQ(Replay(folder, "track.scene --out f.mp4 --size 16x16 --fps 10 --progress-lines", log),
              0)
        << log;
    EXPECT_EQ(log.rfind("toppled 0 of 6\n", 0), 0u) << log;
    EXPECT_NE(log.find("toppled 6 of 6\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << "no terminal bar: " << log;
}

// The clip carries the sound of the fall: an AAC stream as long as the pictures (within
// a frame), quiet over the half second before the knock and loud while the dominoes
// fall; with --mute the clip has no sound stream at all.
TEST(ReplayClip, CarriesTheSoundOfTheFallUnlessMuted) {
    const TempFolder folder;
    WriteTrack(folder, 20);
    std::string log;
    ASSERT_EQ(Replay(folder, "track.scene --out fall.mp4 --size 64x64 --fps 30", log), 0) << log;
    EXPECT_NE(log.find(", sound AAC"), std::string::npos) << log;
    const auto pictures = DecodeClip(folder.File("fall.mp4"));
    ASSERT_TRUE(pictures.ok) << pictures.error;
    const auto sound = DecodeSound(folder.File("fall.mp4"));
    ASSERT_TRUE(sound.ok) << sound.error;
    ASSERT_TRUE(sound.present) << log;
    EXPECT_EQ(sound.codec, "aac");
    EXPECT_EQ(sound.channels, 2);
    EXPECT_NEAR(sound.seconds(), pictures.frames / 30.0, 1.0 / 30);
    // The knock comes at 0.5 s; 20 dominoes fall in about a third of a second after it.
    const double before = Rms(sound.mono, 0.0, 0.45, sound.sampleRate);
    const double falling = Rms(sound.mono, 0.5, 0.9, sound.sampleRate);
    EXPECT_LT(before, 0.002) << "before the knock";
    EXPECT_GT(falling, 0.02) << "while the dominoes fall";

    ASSERT_EQ(Replay(folder, "track.scene --out mute.mp4 --size 64x64 --fps 30 --mute", log), 0)
        << log;
    EXPECT_NE(log.find(", silent"), std::string::npos) << log;
    const auto none = DecodeSound(folder.File("mute.mp4"));
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_FALSE(none.present);
    EXPECT_EQ(DecodeClip(folder.File("mute.mp4")).frames, pictures.frames);
}

// A track file may reach kilometres from the board's origin: the clip's floor has no
// edge there, so a run 600 m out falls to its last domino as it does in `simulate`.
TEST(ReplayClip, FarFromTheOriginTheChainStillFalls) {
    const TempFolder folder;
    WriteFile(folder.File("track.scene"),
              WriteLayoutText(StraightTrack(20, 0.019f, 600.0f)).value());
    std::string log;
    ASSERT_EQ(Replay(folder, "track.scene --out fall.mp4 --size 64x64 --fps 30", log), 0) << log;
    EXPECT_NE(log.find("Toppled 20 of 20 dominoes"), std::string::npos) << log;
}

// A clip ends at its longest (300 s) whatever the track: 1000 dominoes fall for about 19
// game seconds, and at the slowest speed the clip would last over 400 s. It stops there, says so,
// and is a whole clip that decodes to as many frames.
TEST(ReplayClip, AClipStopsAtItsLongestAndStaysValid) {
    const TempFolder folder;
    WriteTrack(folder, 1000);
    std::string log;
    ASSERT_EQ(Replay(folder, "track.scene --out long.mp4 --size 16x16 --fps 1 --slow 0.05", log), 0)
        << log;
    EXPECT_NE(log.find("Wrote long.mp4: 300 frames, 300.00 s at 1 fps"), std::string::npos) << log;
    EXPECT_NE(log.find("The clip stops at its longest, 300 s, while the chain still falls"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("the chain stopped"), std::string::npos) << log;
    const auto info = DecodeClip(folder.File("long.mp4"));
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.frames, 300);
    const auto boxes = Mp4TopBoxes(folder.File("long.mp4"));
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "moov"), boxes.end());
}

struct BadOptions {
    const char* options;
    const char* message;
};

// Each option out of range ends the command with 1, a message that names it, and no clip.
TEST(ReplayClip, RefusesOptionsOutOfRange) {
    const BadOptions cases[] = {
        {"--size 161x284", "--size needs an even width and height"},
        {"--size 160x", "--size must look like 1080x1920"},
        {"--size 8x8", "--size must be from 16x16 to 2160x3840"},
        {"--size 4000x2000", "--size must be from 16x16 to 2160x3840"},
        {"--fps 0", "--fps must be a whole number from 1 to 120"},
        {"--fps 29.97", "--fps must be a whole number from 1 to 120"},
        {"--fps 121", "--fps must be a whole number from 1 to 120"},
        {"--slow 0", "--slow must be from 0.05 to 4"},
        {"--slow -1", "--slow must be from 0.05 to 4"},
        {"--slow 4.5", "--slow must be from 0.05 to 4"},
        {"--slow nan", "--slow must be from 0.05 to 4"},
        {"--slow half", "--slow must be from 0.05 to 4"},
        // A clip's length grows as 1 / slow: these would run for hours, or for ever.
        {"--slow 0.049", "--slow must be from 0.05 to 4"},
        {"--slow 1e-6", "a clip lasts at most 300 s"},
        {"--slow 1e-45", "--slow must be from 0.05 to 4"},
    };
    const TempFolder folder;
    WriteTrack(folder, 20);
    for (const BadOptions& c : cases) {
        std::string log;
        EXPECT_EQ(Replay(folder, std::string("track.scene --out fall.mp4 ") + c.options, log), 1)
            << c.options;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.options << ": " << log;
        EXPECT_FALSE(std::filesystem::exists(folder.File("fall.mp4"))) << c.options;
    }
}

// A track that cannot be read, or a clip name that is a folder, is named; nothing is
// written.
TEST(ReplayClip, RefusesWhatItCannotReadOrWrite) {
    const BadOptions cases[] = {
        {"missing.scene --out fall.mp4", "missing.scene: "},
        {"broken.scene --out fall.mp4", "broken.scene is not a track file"},
        {"empty.scene --out fall.mp4", "the track holds no domino"},
        {"track.scene --out clips", "cannot write clips: it is a folder, not a file"},
    };
    const TempFolder folder;
    WriteTrack(folder, 20);
    WriteFile(folder.File("broken.scene"), "{\"layout\": [1, 2");
    WriteFile(folder.File("empty.scene"), "{\"layout\":[]}");
    std::filesystem::create_directory(folder.File("clips"));
    for (const BadOptions& c : cases) {
        std::string log;
        EXPECT_EQ(Replay(folder, c.options, log), 1) << c.options;
        EXPECT_NE(log.find(std::string("toppleyard replay: ") + c.message), std::string::npos)
            << c.options << ": " << log;
        EXPECT_FALSE(std::filesystem::exists(folder.File("fall.mp4"))) << c.options;
        EXPECT_TRUE(std::filesystem::is_empty(folder.File("clips"))) << c.options;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard::cli
