// The font catalog on this machine's fonts (the Debian packages scripts/install-deps
// installs).

#include "platform/text/FontCatalog.h"

#include <gtest/gtest.h>

namespace ty::text {
namespace {

TEST(FontCatalog, TriesDejaVuThenNotoSansThenNotoSansCjkThenTheEmojiFont) {
    FontCatalog catalog;
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        std::vector<std::string> families;
        for (const FontFace* face : catalog.Order(style)) families.push_back(face->family);
        EXPECT_EQ(families, (std::vector<std::string>{"DejaVu Sans", "Noto Sans",
                                                      "Noto Sans CJK JP", "Noto Color Emoji"}));
    }
}

TEST(FontCatalog, PicksTheFirstFontOfTheOrderThatHasTheCharacter) {
    FontCatalog catalog;
    const struct {
        char32_t c;
        FontStyle style;
        Presentation presentation;
        const char* family;  // null: none
        bool bitmap;
    } cases[] = {
        {U'A', FontStyle::Regular, Presentation::Text, "DejaVu Sans", false},
        {U'ß', FontStyle::Bold, Presentation::Text, "DejaVu Sans", false},
        {U'名', FontStyle::Regular, Presentation::Text, "Noto Sans CJK JP", false},
        {U'한', FontStyle::Bold, Presentation::Text, "Noto Sans CJK JP", false},
        // DejaVu has a black-and-white face: the emoji font goes first for an emoji.
        {U'😀', FontStyle::Regular, Presentation::Emoji, "Noto Color Emoji", true},
        {U'😀', FontStyle::Regular, Presentation::Text, "DejaVu Sans", false},
        {U'🦒', FontStyle::Regular, Presentation::Text, "Noto Color Emoji", true},
        {U'\U0010FFFD', FontStyle::Regular, Presentation::Text, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        const FontFace* face = catalog.Find(c.c, c.style, c.presentation);
        if (!c.family) {
            EXPECT_EQ(face, nullptr);
            continue;
        }
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family, c.family);
        EXPECT_EQ(face->bitmap, c.bitmap);
        EXPECT_EQ(catalog.Find(c.c, c.style, c.presentation), face) << "the same face again";
    }
}

// Bold text takes each family's bold face; the emoji font has none and is not thickened.
TEST(FontCatalog, TakesTheBoldFaceOfEachFamily) {
    FontCatalog catalog;
    const FontFace* latin = catalog.Find(U'A', FontStyle::Bold, Presentation::Text);
    const FontFace* cjk = catalog.Find(U'名', FontStyle::Bold, Presentation::Text);
    const FontFace* emoji = catalog.Find(U'😀', FontStyle::Bold, Presentation::Emoji);
    ASSERT_TRUE(latin && cjk && emoji);
    EXPECT_NE(latin->file.find("Bold"), std::string::npos) << latin->file;
    EXPECT_NE(cjk->file.find("Bold"), std::string::npos) << cjk->file;
    EXPECT_FALSE(latin->embolden);
    EXPECT_FALSE(emoji->embolden);
    EXPECT_NE(catalog.Find(U'A', FontStyle::Regular, Presentation::Text), latin);
}

// A script none of the order has comes from any installed font that has it, one face per
// font however many of its characters are asked for.
TEST(FontCatalog, FindsAnyInstalledFontForTheRest) {
    FontCatalog catalog;
    const FontFace* ko = catalog.Find(U'ก', FontStyle::Regular, Presentation::Text);
    const FontFace* kho = catalog.Find(U'ข', FontStyle::Regular, Presentation::Text);
    ASSERT_NE(ko, nullptr);
    EXPECT_NE(ko->family.find("Thai"), std::string::npos) << ko->family;
    EXPECT_EQ(ko, kho);
}

}  // namespace
}  // namespace ty::text
