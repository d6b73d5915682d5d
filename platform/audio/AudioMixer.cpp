/*
 * Turns sound-effect voices and looping track lists into one limited stereo stream. StartVoice and
 * StartMusic just set up slots; Mix later walks those slots in chunks, letting MixVoice and
 * MixMusic add into two buses that it has cleared first. A stolen voice moves to a release slot
 * and replaced music to musicFading_, so both keep sounding while they fade. Bus gains and the
 * limiter envelope carry over from one Mix call to the next, so chunk borders leave no step.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace ty {
namespace {

constexpr float kMusicFadeFrames = 960;  // 20 ms when the playlist changes
constexpr float kLimiterReleaseSeconds = 0.12f;

// std::clamp lets NaN through, so non-finite input becomes 0 and means silence; infinity gives 0
// too, not 1.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float RampToward(float current, float target) {
    constexpr float step = 1.0f / AudioMixer::kRampFrames;
    if (current < target) return std::min(current + step, target);
    if (current > target) return std::max(current - step, target);
    return current;
}

}  // namespace

// At least one voice exists, so the steal path can start from voices_[0]. limiterRelease_ is a
// per-frame factor that lets the envelope fall to about 37% in kLimiterReleaseSeconds.
AudioMixer::AudioMixer(int maxVoices)
    : maxVoices_(std::max(1, maxVoices)),
      voices_(static_cast<size_t>(maxVoices_)),
      limiterRelease_(std::exp(-1.0f / (kLimiterReleaseSeconds * kAudioSampleRate))) {}

void AudioMixer::StartVoice(const VoiceStart& start) {
    const float gain = Clamp01(start.gain);
    if (!start.clip || start.clip->FrameCount() == 0 || gain <= 0.0f) return;

    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Steal the quietest voice and let it fade in a release slot.
        Voice* quietest = &voices_[0];
        float lowest = 1e30f;
        // The search above found no free slot, so every voice here has a clip to dereference.
        for (Voice& v : voices_) {
            const float score = v.gain * v.clip->RemainingPeak(v.pos);
            if (score < lowest) {
                lowest = score;
                quietest = &v;
            }
        }
        // Reuse the release slot closest to done when all are busy.
        Voice* release = &releasing_[0];
        // With all slots busy, fadeLeft values of 200 and 30 pick the 30, cutting the fade that is
        // already faintest.
        for (Voice& r : releasing_) {
            if (!r.clip) {
                release = &r;
                break;
            }
            if (r.fadeLeft < release->fadeLeft) release = &r;
        }
        *release = std::move(*quietest);
        // Set after the move, because a sounding voice brings fadeLeft -1, which means no fade.
        release->fadeLeft = kStealFadeFrames;
        *quietest = Voice{};
        slot = quietest;
        ++voicesStolen_;
    }

    const float pan = std::isfinite(start.pan) ? std::clamp(start.pan, -1.0f, 1.0f) : 0.0f;
    // Pan 0 gives pi/4 and about 0.707 on each side; pan -1 gives angle 0, all left.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;  // 0..pi/2
    Voice v;
    v.clip = start.clip;
    v.gain = gain;
    if (v.clip->Channels() == 1) {
        v.gainL = gain * std::cos(angle);
        v.gainR = gain * std::sin(angle);
    } else {
        // Stereo clips keep their image; pan only tilts the balance.
        v.gainL = gain * std::min(1.0f, 1.0f - pan);
        // Pan 0.5 gives left 0.5 and right 1: the far side drops and the near side is not boosted.
        v.gainR = gain * std::min(1.0f, 1.0f + pan);
    }
    if (start.cutoffHz > 0.0f && std::isfinite(start.cutoffHz)) {
        const float fc = std::min(start.cutoffHz, 0.45f * kAudioSampleRate);
        // At the 0.45 cap this is about 0.94, still below 1, so a voice with a cutoff does go
        // through the filter.
        v.filterA = 1.0f - std::exp(-2.0f * 3.14159265f * fc / kAudioSampleRate);
    }
    *slot = std::move(v);
}

void AudioMixer::StartMusic(std::vector<SoundClipPtr> tracks) {
    // MixMusic reads a sample before it checks the clip's length, so null and empty clips must go
    // here.
    std::erase_if(tracks, [](const SoundClipPtr& c) { return !c || c->FrameCount() == 0; });
    if (!music_.tracks.empty()) {
        musicFading_ = std::move(music_);
        musicFading_.fadeLeft = static_cast<int>(kMusicFadeFrames);
    }
    music_ = Music{};
    music_.tracks = std::move(tracks);
    // Nothing was audible on the music bus, so start it at its target level.
    if (musicFading_.tracks.empty()) musicGain_ = musicTarget_;
}

void AudioMixer::SetEffectsGain(float target) {
    effectsTarget_ = Clamp01(target);
}

void AudioMixer::SetMusicGain(float target) {
    musicTarget_ = Clamp01(target);
    if (music_.tracks.empty() && musicFading_.tracks.empty()) musicGain_ = musicTarget_;
}

int AudioMixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !!v.clip; }));
}

void AudioMixer::MixVoice(Voice& v, float* bus, int frames) {
    const SoundClip& clip = *v.clip;
    const float* s = clip.Samples();
    const int ch = clip.Channels();
    const int64_t n = clip.FrameCount();
    const float a = v.filterA;
    for (int i = 0; i < frames; ++i) {
        // Tested before reading, so pos stays in range. The reset drops the clip that `clip` and
        // `s` refer to, hence the immediate return. A clip ending exactly with the chunk keeps its
        // slot until the next mix.
        if (v.pos >= n || v.fadeLeft == 0) {
            v = Voice{};
            return;
        }
        float fade = 1.0f;
        if (v.fadeLeft > 0) fade = static_cast<float>(v.fadeLeft--) / kStealFadeFrames;
        float l = s[v.pos * ch];
        float r = ch == 2 ? s[v.pos * ch + 1] : l;
        // Two one-pole stages in series give a steeper roll-off than one. Mono is filtered once
        // and copied to the right.
        if (a < 1.0f) {
            v.z1[0] += a * (l - v.z1[0]);
            v.z2[0] += a * (v.z1[0] - v.z2[0]);
            l = v.z2[0];
            if (ch == 2) {
                v.z1[1] += a * (r - v.z1[1]);
                v.z2[1] += a * (v.z1[1] - v.z2[1]);
                r = v.z2[1];
            } else {
                r = l;
            }
        }
        bus[2 * i] += l * v.gainL * fade;
        bus[2 * i + 1] += r * v.gainR * fade;
        ++v.pos;
    }
}

void AudioMixer::MixMusic(Music& m, float* bus, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (m.tracks.empty() || m.fadeLeft == 0) {
            m = Music{};
            return;
        }
        const SoundClip& clip = *m.tracks[m.index];
        float fade = 1.0f;
        if (m.fadeLeft > 0) fade = static_cast<float>(m.fadeLeft--) / kMusicFadeFrames;
        const float* s = clip.Samples();
        const int ch = clip.Channels();
        const float l = s[m.pos * ch];
        const float r = ch == 2 ? s[m.pos * ch + 1] : l;
        bus[2 * i] += l * fade;
        bus[2 * i + 1] += r * fade;
        // Wrapping right after the last frame makes the next track's first sample follow directly.
        // With one track, (0 + 1) % 1 is 0, so it restarts itself.
        if (++m.pos >= clip.FrameCount()) {
            m.pos = 0;
            m.index = (m.index + 1) % m.tracks.size();
        }
    }
}

void AudioMixer::Mix(float* out, int frames) {
    while (frames > 0) {
        // The buses hold kChunk frames, so a request for 600 runs as 256, 256 and 88.
        const int n = std::min(frames, kChunk);
        std::fill(effectsBus_.begin(), effectsBus_.begin() + 2 * n, 0.0f);
        std::fill(musicBus_.begin(), musicBus_.begin() + 2 * n, 0.0f);
        for (Voice& v : voices_)
            if (v.clip) MixVoice(v, effectsBus_.data(), n);
        for (Voice& v : releasing_)
            if (v.clip) MixVoice(v, effectsBus_.data(), n);
        MixMusic(music_, musicBus_.data(), n);
        MixMusic(musicFading_, musicBus_.data(), n);

        for (int i = 0; i < n; ++i) {
            effectsGain_ = RampToward(effectsGain_, effectsTarget_);
            musicGain_ = RampToward(musicGain_, musicTarget_);
            float l = effectsBus_[2 * i] * effectsGain_ + musicBus_[2 * i] * musicGain_;
            float r = effectsBus_[2 * i + 1] * effectsGain_ + musicBus_[2 * i + 1] * musicGain_;
            if (!std::isfinite(l) || !std::isfinite(r)) {
                l = r = 0.0f;
                // An infinite envelope would stay infinite through the release and hold the gain
                // at 0 for good.
                limiterEnv_ = 0.0f;
            }
            // Peak limiter with instant attack: the envelope is never below the
            // current peak, so envelope-relative gain keeps every sample under
            // the ceiling; the slow release avoids pumping between hits.
            const float peak = std::max(std::fabs(l), std::fabs(r));
            limiterEnv_ = std::max(peak, limiterEnv_ * limiterRelease_);
            // A peak of 1.782 gives a gain of 0.5 and lands on 0.891. Both channels share the
            // gain, which keeps the stereo balance.
            const float g = limiterEnv_ > kLimiterCeiling ? kLimiterCeiling / limiterEnv_ : 1.0f;
            out[2 * i] = std::clamp(l * g, -kLimiterCeiling, kLimiterCeiling);
            out[2 * i + 1] = std::clamp(r * g, -kLimiterCeiling, kLimiterCeiling);
        }
        out += 2 * n;
        frames -= n;
        framesMixed_ += n;
    }
}

}  // namespace ty
