#include "platform/video/VideoEncoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Files.h"
#include "tests/VideoClip.h"

namespace ty {
namespace {

using Orvane::Toppleyard::testing::DecodeClip;
using Orvane::Toppleyard::testing::DecodeSound;
using Orvane::Toppleyard::testing::Mp4TopBoxes;

std::vector<std::uint8_t> Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return rgba;
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// The process works in `dir` while the object lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& dir) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

// Solid colours go in; the clip decodes to the same colours (the RGB to YUV matrix and
// range agree with what the stream declares), frame for frame, as H.264 High in MP4
// with the index in front of the frames.
TEST(VideoEncoder, WritesAnMp4ThatDecodesToItsFrames) {
    const TempFolder folder("ty-video");
    const std::string path = folder.File("clip.mp4");
    constexpr int kW = 64, kH = 48;
    struct Colour {
        std::uint8_t r, g, b;
    };
    const Colour colours[] = {{230, 40, 30}, {40, 200, 60}, {30, 60, 220}, {250, 250, 250}};
    constexpr int kEach = 5;
    {
        auto video = VideoEncoder::Open(path, {kW, kH, 30});
        ASSERT_TRUE(video.ok()) << video.error();
        for (const Colour& c : colours) {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(video.value()->AddFrame(Solid(kW, kH, c.r, c.g, c.b)).ok());
        }
        EXPECT_FALSE(std::filesystem::exists(path));  // not before it is finished
        ASSERT_TRUE(video.value()->Finish().ok());
        EXPECT_EQ(video.value()->frames(), 4 * kEach);
    }
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"clip.mp4"});
    int worst = 0;
    const auto info = DecodeClip(path, [&](int index, const std::vector<std::uint8_t>& rgba) {
        const Colour& want = colours[index / kEach];
        const std::size_t middle = (static_cast<std::size_t>(kH / 2) * kW + kW / 2) * 4;
        worst =
            std::max({worst, std::abs(rgba[middle] - want.r), std::abs(rgba[middle + 1] - want.g),
                      std::abs(rgba[middle + 2] - want.b)});
    });
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.codec, "h264");
    EXPECT_EQ(info.profile, 100);  // High
    EXPECT_EQ(info.pixelFormat, "yuv420p");
    EXPECT_EQ(info.colorSpace, "bt709");
    EXPECT_EQ(info.width, kW);
    EXPECT_EQ(info.height, kH);
    EXPECT_DOUBLE_EQ(info.fps, 30.0);
    EXPECT_EQ(info.frames, 4 * kEach);
    EXPECT_LE(worst, 8);
    const auto boxes = Mp4TopBoxes(path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
}

// Settings a phone cannot play, or that make no video, are refused before a file is made.
TEST(VideoEncoder, RefusesSettingsOutOfRange) {
    const TempFolder folder("ty-video");
    const VideoSettings cases[] = {{63, 48, 30, 20},        {64, 47, 30, 20},
                                   {0, 0, 30, 20},          {64, 48, 0, 20},
                                   {64, 48, 241, 20},       {64, 48, 30, 20, 7999},
                                   {64, 48, 30, 20, 96001}, {64, 48, 30, 20, -48000}};
    for (const VideoSettings& s : cases) {
        auto video = VideoEncoder::Open(folder.File("clip.mp4"), s);
        EXPECT_FALSE(video.ok()) << s.width << "x" << s.height << " at " << s.fps;
    }
    EXPECT_TRUE(FilesIn(folder.path()).empty());
}

double Rms(const std::vector<float>& samples, double from, double to, int rate) {
    const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    double sum = 0;
    for (std::size_t i = a; i < b && i < samples.size(); ++i)
        sum += double{samples[i]} * samples[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

// Sound added a frame's worth at a time, half a second of silence and half a second of
// a tone, comes back as a stereo AAC stream as long as the frames (within one frame),
// silent where it was silent and loud where the tone was; a clip without a sound track
// has no sound stream and takes no samples.
TEST(VideoEncoder, WritesASoundTrackInStepWithTheFrames) {
    const TempFolder folder("ty-video");
    constexpr int kW = 32, kH = 32, kFps = 30, kRate = 48000, kFrames = 30;
    constexpr int kPerFrame = kRate / kFps;
    auto video = VideoEncoder::Open(folder.File("sound.mp4"), {kW, kH, kFps, 20, kRate});
    ASSERT_TRUE(video.ok()) << video.error();
    const auto picture = Solid(kW, kH, 90, 120, 200);
    std::vector<float> chunk(2 * kPerFrame);
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_TRUE(video.value()->AddFrame(picture).ok());
        for (int i = 0; i < kPerFrame; ++i) {
            const double t = static_cast<double>(f * kPerFrame + i) / kRate;
            const float v =
                f < kFrames / 2 ? 0.0f : static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t));
            chunk[2 * static_cast<std::size_t>(i)] = v;
            chunk[2 * static_cast<std::size_t>(i) + 1] = v;
        }
        ASSERT_TRUE(video.value()->AddAudio(chunk).ok());
    }
    EXPECT_FALSE(video.value()->AddAudio(std::vector<float>(3)).ok()) << "half a stereo pair";
    EXPECT_EQ(video.value()->audioSamples(), kFrames * kPerFrame);
    ASSERT_TRUE(video.value()->Finish().ok());

    const auto sound = DecodeSound(folder.File("sound.mp4"));
    ASSERT_TRUE(sound.ok) << sound.error;
    ASSERT_TRUE(sound.present);
    EXPECT_EQ(sound.codec, "aac");
    EXPECT_EQ(sound.sampleRate, kRate);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_NEAR(sound.seconds(), 1.0, 1.0 / kFps);
    EXPECT_LT(Rms(sound.mono, 0.0, 0.4, kRate), 0.01);
    EXPECT_GT(Rms(sound.mono, 0.6, 0.95, kRate), 0.25);
    const auto frames = DecodeClip(folder.File("sound.mp4"));
    ASSERT_TRUE(frames.ok) << frames.error;
    EXPECT_EQ(frames.frames, kFrames);

    auto silent = VideoEncoder::Open(folder.File("silent.mp4"), {kW, kH, kFps, 20, 0});
    ASSERT_TRUE(silent.ok()) << silent.error();
    ASSERT_TRUE(silent.value()->AddFrame(picture).ok());
    EXPECT_FALSE(silent.value()->AddAudio(chunk).ok());
    ASSERT_TRUE(silent.value()->Finish().ok());
    const auto none = DecodeSound(folder.File("silent.mp4"));
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_FALSE(none.present);
}

// A frame of the wrong size is refused; a video given up before Finish leaves the old
// file as it was and no part of the new one; a video without frames cannot finish.
TEST(VideoEncoder, LeavesTheTargetAloneUntilFinished) {
    const TempFolder folder("ty-video");
    const std::string path = folder.File("clip.mp4");
    ASSERT_TRUE(WriteFileAtomic(path, "the old clip").ok());
    {
        auto video = VideoEncoder::Open(path, {32, 32, 30});
        ASSERT_TRUE(video.ok()) << video.error();
        EXPECT_FALSE(video.value()->AddFrame(Solid(32, 30, 0, 0, 0)).ok());
        EXPECT_FALSE(video.value()->Finish().ok());
        ASSERT_TRUE(video.value()->AddFrame(Solid(32, 32, 0, 0, 0)).ok());
    }
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"clip.mp4"});
    auto text = ReadTextFile(path);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "the old clip");
}

// What stands at the clip's name is checked again before the rename: a recording takes
// minutes, and a FIFO, a folder or a link to a device put there meanwhile is refused and
// stays as it is, with no part of the clip left beside it.
TEST(VideoEncoder, ATargetThatChangesWhileRecordingIsCheckedAgainAtTheEnd) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* refusal;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a FIFO"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "it is a folder"},
        {"a link to a device",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); },
         "it is a link to a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder("ty-video");
        const std::string path = folder.File("clip.mp4");
        {
            auto video = VideoEncoder::Open(path, {32, 32, 30});
            ASSERT_TRUE(video.ok()) << video.error();
            ASSERT_TRUE(video.value()->AddFrame(Solid(32, 32, 0, 0, 0)).ok());
            c.make(path);
            const std::filesystem::file_status made = std::filesystem::symlink_status(path);
            auto done = video.value()->Finish();
            ASSERT_FALSE(done.ok());
            EXPECT_NE(done.error().find("cannot write " + path + ": " + c.refusal),
                      std::string::npos)
                << done.error();
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), made.type());
        }
        EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"clip.mp4"});
    }
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

// The temporary file's name does not grow with the clip's, so the longest name the file
// system takes (255 bytes) can be written too.
TEST(VideoEncoder, TakesTheLongestFileName) {
    const TempFolder folder("ty-video");
    const std::string longest = std::string(251, 'n') + ".mp4";
    {
        auto video = VideoEncoder::Open(folder.File(longest), {32, 32, 30});
        ASSERT_TRUE(video.ok()) << video.error();
        ASSERT_TRUE(video.value()->AddFrame(Solid(32, 32, 9, 9, 9)).ok());
        auto done = video.value()->Finish();
        EXPECT_TRUE(done.ok()) << done.error();
    }
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{longest});
}

// The name is a file name even where FFmpeg would read a protocol ("pipe:1" is its
// standard output), and a folder that does not exist is an error, not a crash.
TEST(VideoEncoder, TakesTheNameAsAFile) {
    const TempFolder folder("ty-video");
    {
        // A relative name, as typed on the command line in the folder.
        const WorkingFolder inside(folder.path());
        auto video = VideoEncoder::Open("pipe:1", {32, 32, 30});
        ASSERT_TRUE(video.ok()) << video.error();
        ASSERT_TRUE(video.value()->AddFrame(Solid(32, 32, 9, 9, 9)).ok());
        EXPECT_TRUE(video.value()->Finish().ok());
    }
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"pipe:1"});
    auto missing = VideoEncoder::Open(folder.File("no-folder/clip.mp4"), {32, 32, 30});
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no-folder/clip.mp4"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace ty
