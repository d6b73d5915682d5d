/*
 * Builds a clip from raw samples and measures it once, in the constructor: a table holds, for each
 * block of frames, the loudest sample from there to the end. Later peak queries are then single
 * lookups, however long the clip.
 */
#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace ty {

SoundClip::SoundClip(std::vector<float> samples, int channels)
    : samples_(std::move(samples)), channels_(channels == 2 ? 2 : 1) {
    frameCount_ = static_cast<int64_t>(samples_.size()) / channels_;
    // Drops a trailing partial frame: 5 stereo samples make 2 frames and keep 4 samples.
    samples_.resize(static_cast<size_t>(frameCount_ * channels_));
    // Blocks and samples are counted in size_t, as the samples are held.
    const size_t blocks = static_cast<size_t>((frameCount_ + kPeakBlock - 1) / kPeakBlock);
    const size_t blockSamples = static_cast<size_t>(kPeakBlock) * static_cast<size_t>(channels_);
    remainingPeak_.assign(blocks, 0.0f);
    for (size_t b = 0; b < blocks; ++b) {
        const size_t begin = b * blockSamples;
        const size_t end = std::min(begin + blockSamples, samples_.size());
        float p = 0.0f;
        for (size_t i = begin; i < end; ++i) p = std::max(p, std::fabs(samples_[i]));
        remainingPeak_[b] = p;
    }
    // Runs from the back so each entry takes in all later ones: 0.2, 0.9, 0.4 becomes 0.9, 0.9,
    // 0.4.
    for (size_t b = blocks; b-- > 1;)
        remainingPeak_[b - 1] = std::max(remainingPeak_[b - 1], remainingPeak_[b]);
    peak_ = blocks > 0 ? remainingPeak_[0] : 0.0f;
}

float SoundClip::RemainingPeak(int64_t frame) const {
    if (frame < 0) frame = 0;
    if (frame >= frameCount_) return 0.0f;
    return remainingPeak_[static_cast<size_t>(frame / kPeakBlock)];
}

SoundClipPtr MakeClip(std::vector<float> samples, int channels) {
    return std::make_shared<const SoundClip>(std::move(samples), channels);
}

}  // namespace ty
