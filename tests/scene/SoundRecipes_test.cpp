#include "scene/SoundRecipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Orvane::Toppleyard {
namespace {

TEST(SoundRecipes, EveryClipIsAudibleAndBelowFullScale) {
    std::vector<ty::SoundClipPtr> clips = SynthesizeDominoHits(4);
    ASSERT_EQ(clips.size(), 4u);
    clips.push_back(SynthesizeDominoPlace());
    clips.push_back(SynthesizeToppledChime());
    for (const ty::SoundClipPtr& c : clips) {
        ASSERT_TRUE(c);
        EXPECT_GT(c->FrameCount(), 0);
        EXPECT_GT(c->Peak(), 0.3f);
        EXPECT_LT(c->Peak(), 1.0f);
    }
    EXPECT_NE(clips[0]->Samples()[100], clips[1]->Samples()[100]) << "hit variants differ";
}

TEST(SoundRecipes, MusicLoopEndRunsIntoItsStart) {
    const ty::SoundClipPtr music = SynthesizeMusicLoop();
    ASSERT_EQ(music->Channels(), 2);
    EXPECT_GE(music->FrameCount(), 20 * ty::kAudioSampleRate);
    const float* s = music->Samples();
    const int64_t n = music->FrameCount();
    for (int c = 0; c < 2; ++c) {
        float largestStep = 0;
        for (int64_t i = 1; i < n; ++i)
            largestStep = std::max(largestStep, std::fabs(s[2 * i + c] - s[2 * (i - 1) + c]));
        // The jump from the last frame back to the first is no bigger than an
        // ordinary step inside the loop.
        EXPECT_LE(std::fabs(s[c] - s[2 * (n - 1) + c]), largestStep) << "channel " << c;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
