// A track's link: the fragment round trip, and what the reader refuses.

#include "model/TrackLink.h"

#include <gtest/gtest.h>

#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Deflate.h"
#include "platform/UrlText.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

std::string DemoTrack() {
    return testing::ReadFile(std::string(TOPPLEYARD_SOURCE_DIR) +
                             "/fuzz/seeds/layout_text/demo-track.scene");
}

TEST(TrackLink, RoundTripsTheTextAndTheName) {
    const std::string text = DemoTrack();
    for (const char* name : {"Garden", "Kitchen & hall = 2 #1 %", "庭園", ""}) {
        const std::string fragment = TrackLinkFragment(text, name);
        EXPECT_TRUE(IsTrackLinkFragment(fragment));
        EXPECT_TRUE(IsTrackLinkFragment("#" + fragment));
        // Only characters that stand for themselves in a fragment.
        EXPECT_EQ(fragment.find_first_of("# \"<>\\^`{|}"), std::string::npos) << fragment;
        auto read = ReadTrackLinkFragment("#" + fragment);
        ASSERT_TRUE(read.ok()) << name << ": " << read.error();
        EXPECT_EQ(read.value().text, text) << name;
        EXPECT_EQ(read.value().name, name);
        EXPECT_EQ(read.value().layout.layout.size(), 219u);
    }
}

// The demo's 219 dominoes make a link of a few KB, well inside the limit.
TEST(TrackLink, TheDemoTracksLinkIsAFewKilobytes) {
    const std::size_t size = TrackLinkFragment(DemoTrack(), "Demo").size();
    EXPECT_LT(size, 6500u);
    EXPECT_LT(size + 200, kMaxTrackLinkBytes) << "room for the page's address";
}

TEST(TrackLink, KeysComeInAnyOrderAndUnknownOnesArePassedOver) {
    const std::string text = WriteLayoutText(StraightTrack(3)).value();
    const std::string packed = ty::Base64UrlEncode(ty::DeflateRaw(text));
    auto read = ReadTrackLinkFragment("v=2&name=Hall&track=" + packed + "&x");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().name, "Hall");
    EXPECT_EQ(read.value().text, text);
}

TEST(TrackLink, RefusesLinksWithoutAReadableTrack) {
    const std::string text = WriteLayoutText(StraightTrack(3)).value();
    const std::string packed = ty::Base64UrlEncode(ty::DeflateRaw(text));
    const std::string notLayout = ty::Base64UrlEncode(ty::DeflateRaw("{\"layout\":7}"));
    const std::string bomb =
        ty::Base64UrlEncode(ty::DeflateRaw(std::string(kMaxLayoutTextBytes / 64, ' ')));
    struct Case {
        const char* what;
        std::string fragment;
        const char* reason;
    } cases[] = {
        {"no fragment", "", "holds no track"},
        {"another page's fragment", "#section-2", "holds no track"},
        {"not base64url", "track=ab+c", "its track is damaged"},
        {"not DEFLATE", "track=" + ty::Base64UrlEncode("not packed"), "its track is damaged"},
        {"cut short", "track=" + packed.substr(0, packed.size() / 2), "its track is damaged"},
        {"not a layout", "track=" + notLayout, "not a layout"},
        {"a name that is not percent-encoded", "track=" + packed + "&name=50%", "name is damaged"},
        {"two tracks", "track=" + packed + "&track=" + packed, "twice"},
        {"longer than any link", "track=" + std::string(kMaxTrackLinkReadBytes, 'A'), "too long"},
        {"blank text that unpacks far", "track=" + bomb, "not a layout"},
    };
    for (const Case& c : cases) {
        auto read = ReadTrackLinkFragment(c.fragment);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.what << ": " << read.error();
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
