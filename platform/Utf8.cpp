/*
 * Converts between UTF-8 bytes and code points and keeps no state between calls. Next is the only
 * decoder: IsValid, Count and PopBack all go through it and so agree on what is invalid, while
 * Append applies the same IsCharacter test when encoding. Next moves at least one byte on even
 * when it fails, which is what ends the loops built on it.
 */
#include "platform/Utf8.h"

namespace ty::utf8 {

namespace {

bool IsCharacter(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

bool Next(std::string_view text, std::size_t& pos, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below this the sequence is overlong
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte without a lead, or a lead of 0xF8 and above.
        ++pos;
        return false;
    }
    if (pos + length > text.size()) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead, so the byte that broke the sequence is tried as a lead itself
            // next time.
            ++pos;
            return false;
        }
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, and is refused as overlong.
    if (value < smallest || !IsCharacter(value)) {
        ++pos;
        return false;
    }
    c = value;
    pos += length;
    return true;
}

bool Append(std::string& text, char32_t c) {
    if (!IsCharacter(c)) return false;
    const auto put = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9.
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return true;
}

bool IsValid(std::string_view text) {
    char32_t c = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (!Next(text, pos, c)) return false;
    }
    return true;
}

std::size_t Count(std::string_view text) {
    std::size_t n = 0;
    char32_t c = 0;
    // The result is ignored on purpose: a failed step still counts as one.
    for (std::size_t pos = 0; pos < text.size(); ++n) Next(text, pos, c);
    return n;
}

bool PopBack(std::string& text) {
    if (text.empty()) return false;
    // The last character starts at most three continuation bytes back; it is
    // removed whole only when it decodes to exactly the end of the text.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    std::size_t pos = start;
    char32_t c = 0;
    // For "a" followed by a stray 0x80, decoding from "a" stops one byte short of the end, so only
    // the stray byte goes.
    if (Next(text, pos, c) && pos == text.size()) {
        text.erase(start);
    } else {
        text.pop_back();
    }
    return true;
}

}  // namespace ty::utf8
