#pragma once
// A block of sampled sound held in memory, ready for the mixer.

#include <cstdint>
#include <memory>
#include <vector>

namespace ty {

// The one sample rate of the audio layer: clips, mixer and device all run at it.
inline constexpr int kAudioSampleRate = 48000;

// Immutable once built; shared between the game thread and the mixer thread by
// shared_ptr<const SoundClip>.
class SoundClip {
public:
    // Frames per entry of the coarse peak envelope.
    static constexpr int kPeakBlock = 256;

    // `samples` holds `channels` (1 or 2) interleaved samples per frame. A channel
    // count other than 1 or 2 is treated as mono over the given samples.
    SoundClip(std::vector<float> samples, int channels);

    int Channels() const { return channels_; }
    int64_t FrameCount() const { return frameCount_; }
    const float* Samples() const { return samples_.data(); }
    // Largest absolute sample of the whole clip.
    float Peak() const { return peak_; }
    // Largest absolute sample from `frame` to the end of the clip (0 past the end),
    // at block resolution; the mixer uses it to find its quietest voice.
    float RemainingPeak(int64_t frame) const;

private:
    std::vector<float> samples_;
    int channels_;
    int64_t frameCount_;
    float peak_ = 0.0f;
    // Suffix maxima: entry i is the peak of blocks i..end.
    std::vector<float> remainingPeak_;
};

using SoundClipPtr = std::shared_ptr<const SoundClip>;

// Convenience: a shared clip from mono or interleaved stereo samples.
SoundClipPtr MakeClip(std::vector<float> samples, int channels);

}  // namespace ty
