#include "platform/audio/Synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ty {
namespace {

TEST(Synthesis, HitCutoffRunsFromDullToFullBrightnessAndClampsItsVolume) {
    const struct {
        float volume;
        float hz;
    } cases[] = {
        {0.0f, 600.0f},
        {1.0f, 18000.0f},
        {-2.0f, 600.0f},
        {5.0f, 18000.0f},
        {std::numeric_limits<float>::quiet_NaN(), 600.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(HitCutoffHz(c.volume), c.hz, c.hz * 1e-5f) << "volume " << c.volume;
    }
    EXPECT_LT(HitCutoffHz(0.3f), HitCutoffHz(0.6f));
}

TEST(Synthesis, FinishingABufferSetsItsPeakAndFadesItsTailToSilence) {
    std::vector<float> s(static_cast<size_t>(0.1 * synth::kRate), 0.0f);
    synth::AddModes(s, {{440, 1.0f, 0.05}}, 0.001);
    synth::FadeTail(s, 1, 0.02);
    synth::NormalizePeak(s, 0.5f);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_EQ(s.back(), 0.0f);

    std::vector<float> silence(64, 0.0f);
    synth::NormalizePeak(silence, 0.5f);
    for (float v : silence) EXPECT_EQ(v, 0.0f);
}

TEST(Synthesis, NotesArePitchedFromA440) {
    EXPECT_DOUBLE_EQ(synth::NoteHz(69), 440.0);
    EXPECT_NEAR(synth::NoteHz(81), 880.0, 1e-9);
    EXPECT_NEAR(synth::NoteHz(60), 261.6255653, 1e-6);
}

}  // namespace
}  // namespace ty
