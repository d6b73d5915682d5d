/*
 * Checks UTF-8 decoding, encoding, counting and removal of the last character on short byte
 * strings. Decode walks a whole string with Next, collecting characters and counting failures, and
 * the other cases call the functions directly. Malformed input matters as much as good input: each
 * bad byte counts as one failure and decoding goes on after it.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ty::utf8 {
namespace {

std::vector<char32_t> Decode(const std::string& text, int* invalid) {
    std::vector<char32_t> out;
    *invalid = 0;
    // Next moves pos even when it fails; otherwise a bad byte would keep this loop from ending.
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        if (Next(text, pos, c)) {
            out.push_back(c);
        } else {
            ++*invalid;
        }
    }
    return out;
}

TEST(Utf8, DecodesWholeCharactersAndStepsOverBadBytesOneAtATime) {
    const struct {
        const char* what;
        std::string text;
        std::vector<char32_t> chars;
        int invalid;
    } cases[] = {
        {"ascii", "Ab", {'A', 'b'}, 0},
        {"two bytes", "K\xC3\xBC", {'K', 0xFC}, 0},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, 0},
        {"four bytes", "\xF0\x9F\x8E\xB2", {0x1F3B2}, 0},
        {"overlong slash", "\xC0\xAF", {}, 2},
        {"surrogate", "\xED\xA0\x80", {}, 3},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}, 4},
        {"cut off", "a\xE2\x82", {'a'}, 2},
        {"lone continuation", "\x80z", {'z'}, 1},
    };
    for (const auto& c : cases) {
        int invalid = 0;
        // A rejected sequence is not skipped whole: the surrogate's first byte fails, then its two
        // continuation bytes fail alone, giving 3.
        EXPECT_EQ(Decode(c.text, &invalid), c.chars) << c.what;
        EXPECT_EQ(invalid, c.invalid) << c.what;
        EXPECT_EQ(IsValid(c.text), c.invalid == 0) << c.what;
    }
}

TEST(Utf8, AppendEncodesWhatNextDecodes) {
    // The values include the edges of the encoded lengths: 0x7FF is the last of two bytes, 0x800
    // the first of three, 0x10000 the first of four.
    for (char32_t c : {char32_t{'a'}, char32_t{0xFC}, char32_t{0x7FF}, char32_t{0x800},
                       char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string text;
        ASSERT_TRUE(Append(text, c));
        std::size_t pos = 0;
        char32_t back = 0;
        EXPECT_TRUE(Next(text, pos, back));
        EXPECT_EQ(back, c);
        EXPECT_EQ(pos, text.size());
    }
    std::string text = "x";
    EXPECT_FALSE(Append(text, 0xD800));
    EXPECT_FALSE(Append(text, 0x110000));
    EXPECT_EQ(text, "x");
}

TEST(Utf8, PopBackRemovesOneWholeCharacter) {
    const struct {
        std::string before, after;
    } cases[] = {
        {"K\xC3\xBC", "K"},     {"\xF0\x9F\x8E\xB2", ""},     {"a\xE2\x82\xAC", "a"},
        {"a\xE2\x82", "a\xE2"}, {"\xC3\xBC\x80", "\xC3\xBC"}, {"ab", "a"},
    };
    for (const auto& c : cases) {
        std::string text = c.before;
        // With a broken tail just one byte goes, so a cut off or stray byte never takes its valid
        // neighbour along.
        EXPECT_TRUE(PopBack(text));
        EXPECT_EQ(text, c.after) << c.before;
    }
    std::string empty;
    EXPECT_FALSE(PopBack(empty));
    // Six bytes but five characters. The literal is split because the c would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(Count("K\xC3\xBC"
                    "che"),
              5u);
}

}  // namespace
}  // namespace ty::utf8
