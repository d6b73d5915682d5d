#pragma once
// Writes RGBA frames as an H.264 video in an MP4 file that phones and browsers play:
// yuv420p (BT.709, limited range), the High profile, a key frame every two seconds and
// the index (moov) at the front, so the clip starts playing while it downloads.
// libx264 when FFmpeg has it, otherwise FFmpeg's default H.264 encoder. With
// VideoSettings::audioSampleRate set the file also holds a stereo AAC stream (FFmpeg's
// own AAC encoder), fed by AddAudio() in step with the frames.
//
// The file appears only when Finish() succeeds: frames go to a temporary file beside
// the target (TempFileBeside; the next write into that folder clears one a crash left),
// renamed over it at the end. The target is checked as every output is
// (CheckOutputTarget), when the encoder opens and again just before the rename. An
// encoder destroyed before Finish(), or whose Finish() fails, removes its temporary file
// and leaves the target as it was. A signal (platform/Interrupt.h) fails Finish() between
// the packets of its flush and before the rename, so that the file is not put in place.
//
//   auto video = ty::VideoEncoder::Open("fall.mp4", {1080, 1920, 60});
//   if (!video) return video.error();
//   for (...) if (auto added = video.value()->AddFrame(pixels); !added) ...
//   if (auto done = video.value()->Finish(); !done) ...

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Result.h"

namespace ty {

struct VideoSettings {
    int width = 1080;  // pixels; even
    int height = 1920;
    int fps = 60;  // frames per second, 1 to 240
    // Constant quality for libx264 (0 best, 51 worst); other encoders get a bit rate instead.
    int quality = 20;
    // Samples per second of a stereo AAC sound track, 8000 to 96000; 0 makes a silent
    // clip with no sound stream at all.
    int audioSampleRate = 0;
};

class VideoEncoder {
public:
    // Opens `path` (a local file name, never a URL) for writing; fails on settings out
    // of range, a missing H.264 encoder, a target that may not be replaced or a folder
    // that cannot be written.
    [[nodiscard]] static Result<std::unique_ptr<VideoEncoder>> Open(const std::string& path,
                                                                    const VideoSettings& settings);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // One frame: width * height RGBA pixels, 4 bytes each, the top row first.
    [[nodiscard]] Result<void> AddFrame(std::span<const std::uint8_t> rgba);
    // Sound: interleaved stereo samples (left, right, ...) in -1..1 at the settings' rate,
    // following on from the samples added before. Any number at a time: they are encoded
    // in the AAC encoder's blocks. Fails on a clip without a sound stream.
    [[nodiscard]] Result<void> AddAudio(std::span<const float> interleavedStereo);
    // Encodes what is still buffered, writes the index and puts the file in place.
    // Nothing may be added afterwards.
    [[nodiscard]] Result<void> Finish();

    // Frames added so far.
    std::int64_t frames() const;
    // Sound samples (per channel) added so far.
    std::int64_t audioSamples() const;
    // The FFmpeg encoder in use ("libx264", ...).
    const std::string& encoderName() const;

private:
    struct Impl;
    explicit VideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ty
