/*
 * Feeds the mixer clips whose samples are known in advance and checks the mixed output and the
 * voice counts against sums worked out by hand. Voices and music are started between calls to
 * Mix(), which moves playback on by the frames asked for. Fades and the limiter therefore act
 * across successive mixes on the same mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ty {
namespace {

// A constant level makes the output the plain sum of the voices sounding, which shows which of
// them are left.
SoundClipPtr StereoDc(float level, int frames) {
    return MakeClip(std::vector<float>(static_cast<size_t>(2 * frames), level), 2);
}

SoundClipPtr FullScaleSquare(int frames, int period) {
    std::vector<float> s(static_cast<size_t>(frames));
    // With a period of 40, 20 frames at 1 are followed by 20 at -1.
    for (int i = 0; i < frames; ++i) s[i] = (i / (period / 2)) % 2 ? -1.0f : 1.0f;
    return MakeClip(std::move(s), 1);
}

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    mixer.Mix(out.data(), frames);
    return out;
}

float PeakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(AudioMixer, ManySimultaneousFullScaleVoicesStayInsideTheCeiling) {
    AudioMixer mixer;
    const SoundClipPtr square = FullScaleSquare(9600, 40);
    float peak = 0;
    // Bursts of loud voices, started between small mixes as a falling chain does.
    for (int burst = 0; burst < 50; ++burst) {
        // The pan runs through -1, 0 and 1. A clip lasts 32 bursts of 300 frames, so voices pile
        // up.
        for (int k = 0; k < 8; ++k)
            mixer.StartVoice(
                {.clip = square, .gain = 1.0f, .pan = static_cast<float>(k % 3) - 1.0f});
        const std::vector<float> out = Mix(mixer, 300);
        for (float v : out) ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, PeakOf(out));
    }
    EXPECT_LE(peak, AudioMixer::kLimiterCeiling);
    EXPECT_GT(peak, 0.5f) << "the limiter should turn the mix down, not off";
}

TEST(AudioMixer, VoiceCapHoldsAndCountsSteals) {
    AudioMixer mixer(24);
    const SoundClipPtr clip = StereoDc(0.01f, 48000);
    for (int i = 0; i < 100; ++i) mixer.StartVoice({.clip = clip, .gain = 0.5f});
    EXPECT_EQ(mixer.ActiveVoices(), 24);
    // 100 starts less 24 places leave 76 steals. The clip outlasts the mix below, so no voice ends
    // by itself.
    EXPECT_EQ(mixer.VoicesStolen(), 76);
    Mix(mixer, 1000);
    EXPECT_EQ(mixer.ActiveVoices(), 24);
}

TEST(AudioMixer, StealsTheQuietestVoiceNotTheOldest) {
    AudioMixer mixer(2);
    mixer.StartVoice({.clip = StereoDc(0.4f, 48000)});  // oldest, loud
    mixer.StartVoice({.clip = StereoDc(0.1f, 48000)});  // quietest
    mixer.StartVoice({.clip = StereoDc(0.2f, 48000)});
    Mix(mixer, AudioMixer::kStealFadeFrames + 10);  // let the stolen voice fade out
    const std::vector<float> out = Mix(mixer, 10);
    // 0.4 + 0.2 remain. Stealing the oldest would have left 0.1 + 0.2 = 0.3.
    EXPECT_NEAR(out[0], 0.6f, 1e-5f);
    EXPECT_NEAR(out[1], 0.6f, 1e-5f);
}

TEST(AudioMixer, SingleTrackLoopsWithoutAGap) {
    AudioMixer mixer;
    std::vector<float> ramp(200);
    for (int i = 0; i < 100; ++i)
        ramp[2 * i] = ramp[2 * i + 1] = 0.005f * static_cast<float>(i + 1);
    mixer.StartMusic({MakeClip(ramp, 2)});
    // 250 frames cross the seam of the 100-frame loop twice; frame 100 must be 0.005 again,
    // straight after 0.5.
    const std::vector<float> out = Mix(mixer, 250);
    for (int i = 0; i < 250; ++i)
        ASSERT_FLOAT_EQ(out[2 * i], 0.005f * static_cast<float>(i % 100 + 1)) << i;
}

TEST(AudioMixer, IgnoresVoicesThatCannotSound) {
    AudioMixer mixer;
    mixer.StartVoice({.clip = nullptr});
    mixer.StartVoice({.clip = MakeClip({}, 1)});
    mixer.StartVoice({.clip = StereoDc(0.5f, 100), .gain = 0.0f});
    mixer.StartVoice({.clip = StereoDc(0.5f, 100), .gain = std::nanf("")});
    // Null, empty, zero-gain and NaN-gain voices must not take up a place.
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(PeakOf(Mix(mixer, 100)), 0.0f);
}

}  // namespace
}  // namespace ty
