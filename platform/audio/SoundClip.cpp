#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace ty {

SoundClip::SoundClip(std::vector<float> samples, int channels)
    : samples_(std::move(samples)), channels_(channels == 2 ? 2 : 1) {
    frameCount_ = static_cast<int64_t>(samples_.size()) / channels_;
    samples_.resize(static_cast<size_t>(frameCount_ * channels_));
    const int64_t blocks = (frameCount_ + kPeakBlock - 1) / kPeakBlock;
    remainingPeak_.assign(static_cast<size_t>(blocks), 0.0f);
    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t begin = b * kPeakBlock * channels_;
        const int64_t end =
            std::min(begin + kPeakBlock * channels_, static_cast<int64_t>(samples_.size()));
        float p = 0.0f;
        for (int64_t i = begin; i < end; ++i) p = std::max(p, std::fabs(samples_[i]));
        remainingPeak_[b] = p;
    }
    for (int64_t b = blocks - 2; b >= 0; --b)
        remainingPeak_[b] = std::max(remainingPeak_[b], remainingPeak_[b + 1]);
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
