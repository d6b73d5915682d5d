/*
 * Checks that a stack of texts gives back what was pushed, in reverse order, while storing far
 * fewer bytes than the texts hold. One generator supplies long texts that mostly share their
 * start, and the tests compare top() and pop() with that input or with a mirror vector. The last
 * test, built only when checks are on, pops a stack that has been emptied.
 */
#include "board/TextHistory.h"

#include <gtest/gtest.h>

#include "platform/Assert.h"

#include <string>
#include <vector>

namespace Orvane::Toppleyard {
namespace {

// Texts that grow at the end like layout texts, with a closing tail that
// changes position, and now and then one that differs early on.
std::vector<std::string> GrowingTexts(int n) {
    std::vector<std::string> out;
    std::string body;
    for (int i = 0; i < n; ++i) {
        body += "{\"record\":" + std::to_string(i) + "},";
        std::string t = "{\"layout\":[" + body + "]}";
        // Only the copy changes, not body, so text 5 begins {"lXyout and text 6 has the usual
        // start again: it shares just three leading characters with either neighbour.
        if (i % 37 == 5) t[3] = 'X';  // a change near the front
        out.push_back(t);
    }
    return out;
}

TEST(TextHistory, PopsGiveBackEveryPushedTextAcrossCheckpoints) {
    // Three checkpoint intervals plus seven texts, so the pops have to cross checkpoint boundaries
    // on the way down.
    const int n = static_cast<int>(TextHistory::kCheckpointEvery) * 3 + 7;
    const auto texts = GrowingTexts(n);
    TextHistory h;
    for (const auto& t : texts) {
        h.push(t);
        EXPECT_EQ(h.top(), t);
    }
    EXPECT_EQ(h.size(), texts.size());
    for (int i = n - 1; i >= 0; --i) {
        ASSERT_EQ(h.top(), texts[i]) << i;
        ASSERT_EQ(h.pop(), texts[i]) << i;
    }
    EXPECT_TRUE(h.empty());
}

TEST(TextHistory, InterleavedPushAndPopKeepTexts) {
    const auto texts = GrowingTexts(300);
    TextHistory h;
    std::vector<std::string> mirror;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        h.push(texts[i]);
        mirror.push_back(texts[i]);
        // Pushes 2, 5, 8 and so on are undone at once, so text 3 lands on top of text 1; 200 of
        // the 300 texts remain for the final drain.
        if (i % 3 == 2) {
            ASSERT_EQ(h.pop(), mirror.back());
            mirror.pop_back();
        }
    }
    while (!mirror.empty()) {
        ASSERT_EQ(h.pop(), mirror.back());
        mirror.pop_back();
    }
}

TEST(TextHistory, StoresLessThanTheWholeTexts) {
    const auto texts = GrowingTexts(500);
    TextHistory h;
    std::size_t whole = 0;
    for (const auto& t : texts) {
        h.push(t);
        whole += t.size();
    }
    EXPECT_LT(h.StoredBytes(), whole / 10);
    h.clear();
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(h.StoredBytes(), 0u);
}

#if TY_CHECKS_ON
TEST(TextHistoryDeathTest, PopOnAnEmptyStackNamesTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TextHistory h;
    h.push("{}");
    EXPECT_EQ(h.pop(), "{}");
    EXPECT_DEATH(h.pop(), "check empty\\(\\) before pop\\(\\)");
}
#endif

}  // namespace
}  // namespace Orvane::Toppleyard
