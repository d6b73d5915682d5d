#include "model/LayoutText.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

#include "platform/Compat.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

namespace Orvane::Toppleyard {

namespace {

// A size in MiB as a player reads it: whole, or with one decimal rounded up.
std::string Mebibytes(std::uintmax_t bytes) {
    constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
    const std::uintmax_t whole = bytes / kMiB, rest = bytes % kMiB;
    if (rest == 0) return std::to_string(whole) + " MiB";
    const std::uintmax_t tenths = whole * 10 + (rest * 10 + kMiB - 1) / kMiB;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

}  // namespace

std::string LayoutSizeAgainstLimit(std::uintmax_t bytes) {
    const std::size_t tenthsOfAMillion = kMaxLayoutTextBytes / kTypicalRecordBytes / 100'000;
    return Mebibytes(bytes) + ", and a track holds at most " + Mebibytes(kMaxLayoutTextBytes) +
           ", about " + std::to_string(tenthsOfAMillion / 10) + "." +
           std::to_string(tenthsOfAMillion % 10) + " million dominoes";
}

std::string TrackTooLarge(std::uintmax_t bytes) {
    return "is too large to be a track (" + LayoutSizeAgainstLimit(bytes) + ")";
}

ty::Result<std::string> ReadTrackFile(const std::string& path) {
    auto file = ty::ReadTextFile(path, kMaxLayoutTextBytes);
    if (file) return file;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxLayoutTextBytes) {
        return ty::Failure{path + " " + TrackTooLarge(size) + "; split it into smaller tracks"};
    }
    return ty::Failure{path + ": " + file.error()};
}

// ---- Writing ----

namespace {

// Longest shortest-round-trip float: "-1.00000005e-38" (15); room to spare.
constexpr size_t kMaxFloatChars = 24;
// The longest int32_t, "-2147483648", takes 11 characters. A record's fixed text with "false" and
// its comma takes 78, so the 96 below leaves room, and one record is budgeted 96 + 168 + 24 = 288
// characters.
constexpr size_t kMaxIntChars = 12;
// The fixed characters of one record, its seven floats, two integers and the comma.
constexpr size_t kMaxRecordChars = 96 + 7 * kMaxFloatChars + 2 * kMaxIntChars;

// The Append functions return the new end of the text and do not check the space left; the caller
// must have sized the buffer beforehand.
char* Append(char* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// The conversion's error code is not looked at: the window is wider than the longest float. No
// terminating zero is written, so callers must use the returned pointer as the end.
char* AppendFloat(char* out, float v) {
    return ty::ToChars(out, out + kMaxFloatChars, v).ptr;
}

// A float as the text writes it, for messages.
std::string FloatString(float v) {
    char buf[kMaxFloatChars];
    return std::string(buf, AppendFloat(buf, v));
}

char* AppendInt(char* out, int32_t v) {
    return std::to_chars(out, out + kMaxIntChars, v).ptr;
}

// What in the records the reader would refuse, as "record N key ...: why", or empty: a
// number that is not finite, a position beyond the board, a zero rotation.
std::string FindUnreadable(const std::vector<Domino>& records) {
    // Stops at the first offending record; indices count from 0, as in the reader's messages.
    for (size_t i = 0; i < records.size(); ++i) {
        const Domino& d = records[i];
        const std::string record = "record " + std::to_string(i) + " key ";
        // The three position fields must stay first, because the extent check below takes them
        // with first(3).
        const struct {
            const char* field;
            float value;
        } fields[] = {{"\"p\".\"x\"", d.p.x}, {"\"p\".\"y\"", d.p.y}, {"\"p\".\"z\"", d.p.z},
                      {"\"r\".\"x\"", d.r.x}, {"\"r\".\"y\"", d.r.y}, {"\"r\".\"z\"", d.r.z},
                      {"\"r\".\"w\"", d.r.w}};
        for (const auto& f : fields) {
            // Finiteness has to be settled for the fields before the extent is compared: NaN >
            // limit is false, so a NaN would pass that check.
            if (!std::isfinite(f.value)) {
                return record + f.field + " is " + (std::isnan(f.value) ? "NaN" : "infinite") +
                       ", which the text cannot hold";
            }
        }
        for (const auto& f : std::span(fields).first(3)) {
            if (std::fabs(f.value) > kMaxBoardExtentMetres) {
                return record + f.field + " is " + FloatString(f.value) + ", beyond " +
                       FloatString(kMaxBoardExtentMetres) + " m from the board's origin";
            }
        }
        // Negative zeros compare equal to 0 and are caught too. Other lengths pass, since the
        // reader scales them to unit length.
        if (d.r.x == 0 && d.r.y == 0 && d.r.z == 0 && d.r.w == 0)
            return record + "\"r\" is (0, 0, 0, 0), which is no rotation";
    }
    return {};
}

}  // namespace

ty::Result<std::string> WriteLayoutText(const DominoLayout& document) {
    const std::vector<Domino>& records = document.layout;
    if (std::string why = FindUnreadable(records); !why.empty())
        return ty::Failure{why + ": a layout that could not be read back is not written"};
    std::string text;
    // The 16 covers the 11 characters of the opening and the 2 of the closing. With 288 for each
    // record the writes below cannot run past the buffer, which is why none of them checks.
    text.resize(16 + records.size() * kMaxRecordChars);
    char* out = text.data();
    out = Append(out, "{\"layout\":[");
    for (size_t i = 0; i < records.size(); ++i) {
        const Domino& d = records[i];
        // The comma goes before every record but the first, so no trailing one is left, which the
        // reader would refuse.
        if (i != 0) *out++ = ',';
        out = Append(out, "{\"cI\":");
        out = AppendInt(out, d.cI);
        out = Append(out, ",\"cM\":");
        out = AppendInt(out, static_cast<int32_t>(d.cM));
        out = Append(out, ",\"p\":{\"x\":");
        out = AppendFloat(out, d.p.x);
        out = Append(out, ",\"y\":");
        out = AppendFloat(out, d.p.y);
        out = Append(out, ",\"z\":");
        out = AppendFloat(out, d.p.z);
        out = Append(out, "},\"r\":{\"x\":");
        out = AppendFloat(out, d.r.x);
        out = Append(out, ",\"y\":");
        out = AppendFloat(out, d.r.y);
        out = Append(out, ",\"z\":");
        out = AppendFloat(out, d.r.z);
        out = Append(out, ",\"w\":");
        out = AppendFloat(out, d.r.w);
        out = Append(out, d.isPlaced ? "},\"isPlaced\":true}" : "},\"isPlaced\":false}");
    }
    out = Append(out, "]}");
    // Cuts off the unused tail; without this the string would end in zero bytes, and the reader
    // refuses text after the layout object.
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
}

// ---- Reading ----

namespace {

// The shortest possible record text; bounds how many records a text can hold.
constexpr size_t kMinRecordChars =
    sizeof(
        "{\"cI\":0,\"cM\":0,\"p\":{\"x\":0,\"y\":0,\"z\":0},\"r\":{\"x\":0,\"y\":0,\"z\":0,"
        "\"w\":0},\"isPlaced\":true},") -
    1;
// Caps the memory set aside before anything has been parsed, at 4,194,304 records. A longer track
// still loads; the vector just grows on the way.
constexpr size_t kMaxReserveRecords = size_t{1} << 22;

// A strict reader for exactly the layout schema. The nesting depth of the schema is fixed
// (layout object, array, record, pose object), so the reader follows it with plain loops
// and never recurses; any other structure is rejected at its first character.
class LayoutTextReader {
public:
    // Only pointers into `text` are kept, so the text must outlive the reader. It need not end in
    // a zero byte, hence the comparisons with end_ before the cursor is dereferenced.
    explicit LayoutTextReader(std::string_view text)
        : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()) {}

    bool Read(std::vector<Domino>& records);

    const std::string& Error() const { return error_; }
    size_t ErrorOffset() const { return errorOffset_; }

private:
    // Where the reader is in the schema, for error messages.
    struct Location {
        // Unset outside a record, so errors before, between and after records name only the byte.
        // The key views are empty except while that key's value is being read.
        std::optional<size_t> record;
        std::string_view key;
        std::string_view subKey;
    };

    bool AtEnd() const { return cur_ == end_; }
    size_t Offset() const { return static_cast<size_t>(cur_ - begin_); }

    void SkipWhitespace() {
        while (cur_ != end_ && (*cur_ == ' ' || *cur_ == '\t' || *cur_ == '\n' || *cur_ == '\r'))
            ++cur_;
    }

    bool Fail(const std::string& message) { return FailAt(cur_, message); }
    bool FailAt(const char* at, const std::string& message);
    bool FailUnexpected(std::string_view expected);

    bool Expect(char c, std::string_view what);
    bool ReadKey(std::string_view& key);
    bool ReadNumberToken(std::string_view& token, bool& isInteger);
    bool ReadInt(int32_t& value);
    bool ReadFloat(float& value);
    bool ReadBool(bool& value);
    bool ReadRecord(Domino& d);
    // Fail at `at` (the value's start) for a position outside the board's extent, or a
    // zero rotation; other rotations are brought to unit length.
    bool CheckPosition(const char* at, Vec3 p);
    bool NormalizeRotation(const char* at, Quat& r);
    template <size_t N>
    bool ReadFloatObject(const std::string_view (&names)[N], float* const (&fields)[N]);
    template <size_t N, typename ReadValue>
    bool ReadObject(const std::string_view (&names)[N], std::string_view what,
                    std::string_view& location, std::string_view afterValue, ReadValue&& readValue);

    const char* const begin_;
    // Moves forward through the text; the one step back is in ReadNumberToken, which returns to
    // the token's start to report NaN or Infinity there.
    const char* cur_;
    const char* const end_;
    Location at_;
    std::string error_;
    size_t errorOffset_ = 0;
};

// Makes text from the file fit for a message: at most 40 bytes are shown, and a byte outside
// printable ASCII becomes a hex escape. An "é" in UTF-8 appears as \xC3\xA9.
std::string Quoted(std::string_view s) {
    constexpr size_t kMaxShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMaxShown; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            auto n = std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out.append(hex, static_cast<size_t>(n));
        }
    }
    if (s.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

// What the text holds at a character where a value or token was expected, in words a
// player can follow: "null" only where the text says null, a word as the word ("the
// word \"not\""), a character as itself, a byte that is no text as such.
std::string DescribeAt(const char* at, const char* end) {
    if (at == end) return "the end of the text";
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t letters = 0;
    while (letters < rest.size() && letters < 24 && isLetter(rest[letters])) ++letters;
    if (letters >= 2) {
        const std::string_view word = rest.substr(0, letters);
        if (word == "null") return "null";
        if (word == "true" || word == "false") return "a boolean";
        return "the word \"" + std::string(word) + (letters == 24 ? "...\"" : "\"");
    }
    switch (*at) {
        case '"':
            return "a string";
        case '{':
            return "an object";
        case '[':
            return "an array";
        default:
            break;
    }
    if (*at == '-' || (*at >= '0' && *at <= '9')) return "a number";
    auto c = static_cast<unsigned char>(*at);
    if (c >= 0x21 && c < 0x7f) return std::string("the character '") + *at + "'";
    if (rest.starts_with("\xEF\xBB\xBF")) return "a byte-order mark (EF BB BF)";
    std::size_t next = 0;
    char32_t codePoint = 0;
    if (c >= 0x80 && ty::utf8::Next(rest, next, codePoint)) {
        return "the character '" + std::string(rest.substr(0, next)) + "'";
    }
    char hex[64];
    std::snprintf(hex, sizeof hex, "the byte 0x%02X, which is not text", c);
    return hex;
}

// Returns false so that a caller can report and give up in one statement. For text starting
// {"layout":[{"cI":1.5 the message is: byte 17, record 0 key "cI": expected an integer, found
// "1.5". `at` must point into the text or at its end.
bool LayoutTextReader::FailAt(const char* at, const std::string& message) {
    errorOffset_ = static_cast<size_t>(at - begin_);
    error_ = "byte ";
    error_ += std::to_string(errorOffset_);
    if (at_.record) {
        error_ += ", record ";
        error_ += std::to_string(*at_.record);
        if (!at_.key.empty()) {
            error_ += " key ";
            error_ += Quoted(at_.key);
            if (!at_.subKey.empty()) {
                error_ += '.';
                error_ += Quoted(at_.subKey);
            }
        }
    }
    error_ += ": ";
    error_ += message;
    return false;
}

// Describes the byte under the cursor, so whitespace must have been skipped first or the message
// would name a blank.
bool LayoutTextReader::FailUnexpected(std::string_view expected) {
    return Fail("expected " + std::string(expected) + ", found " + DescribeAt(cur_, end_));
}

// Steps past the character on success; on failure the cursor stays on the offender, which gives
// the error its offset.
bool LayoutTextReader::Expect(char c, std::string_view what) {
    SkipWhitespace();
    if (AtEnd() || *cur_ != c) return FailUnexpected(what);
    ++cur_;
    return true;
}

// A key string. Keys of the schema are plain ASCII names, so escapes are not decoded:
// a key holding one is rejected as not one of the schema's.
bool LayoutTextReader::ReadKey(std::string_view& key) {
    SkipWhitespace();
    if (AtEnd() || *cur_ != '"') return FailUnexpected("a key string");
    const char* start = ++cur_;
    while (cur_ != end_ && *cur_ != '"') {
        auto c = static_cast<unsigned char>(*cur_);
        if (c < 0x20) return Fail("control character inside a string");
        if (c == '\\') return Fail("escape sequences are not accepted in keys");
        ++cur_;
    }
    // Reported at the opening quote, because the end of the text would not show which string was
    // left open.
    if (AtEnd()) return FailAt(start - 1, "unterminated string");
    // A view into the source text, not a copy.
    key = std::string_view(start, static_cast<size_t>(cur_ - start));
    ++cur_;
    // The colon is consumed here too, so the caller continues directly with the value.
    return Expect(':', "':' after a key");
}

// A number token in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool LayoutTextReader::ReadNumberToken(std::string_view& token, bool& isInteger) {
    SkipWhitespace();
    const char* start = cur_;
    auto isDigit = [this] { return cur_ != end_ && *cur_ >= '0' && *cur_ <= '9'; };
    if (cur_ != end_ && *cur_ == '-') ++cur_;
    // Gives these spellings their own message. Testing the first letter is enough, as no JSON
    // number has a letter there; "null" gets this message too.
    if (cur_ != end_ && (*cur_ == 'N' || *cur_ == 'I' || *cur_ == 'n' || *cur_ == 'i')) {
        cur_ = start;
        return Fail("NaN and Infinity are not numbers in JSON");
    }
    if (!isDigit()) {
        if (cur_ != start) return Fail("expected a digit after '-'");
        return FailUnexpected("a number");
    }
    if (*cur_ == '0') {
        ++cur_;
        // For "007" the error points at the second 0.
        if (isDigit()) return Fail("leading zeros are not allowed in a number");
    } else {
        while (isDigit()) ++cur_;
    }
    // Decided by the spelling, not the value: "1.0" and "1e2" count as non-integers and ReadInt
    // refuses them.
    isInteger = true;
    if (cur_ != end_ && *cur_ == '.') {
        isInteger = false;
        ++cur_;
        if (!isDigit()) return Fail("expected a digit after '.'");
        while (isDigit()) ++cur_;
    }
    if (cur_ != end_ && (*cur_ == 'e' || *cur_ == 'E')) {
        isInteger = false;
        ++cur_;
        if (cur_ != end_ && (*cur_ == '+' || *cur_ == '-')) ++cur_;
        if (!isDigit()) return Fail("expected a digit in the exponent");
        while (isDigit()) ++cur_;
    }
    // The token ends at the first character that does not fit the grammar. What follows is left to
    // the caller: in "12abc" the 12 is accepted and the "a" then fails where ',' or '}' is
    // expected.
    token = std::string_view(start, static_cast<size_t>(cur_ - start));
    return true;
}

// Errors point at the token's start, although the cursor is already past it by then.
bool LayoutTextReader::ReadInt(int32_t& value) {
    std::string_view token;
    bool isInteger = false;
    if (!ReadNumberToken(token, isInteger)) return false;
    const char* start = token.data();
    if (!isInteger) return FailAt(start, "expected an integer, found " + Quoted(token));
    auto [ptr, ec] = std::from_chars(start, start + token.size(), value);
    if (ec == std::errc::result_out_of_range)
        return FailAt(start, Quoted(token) + " is outside the 32-bit integer range");
    if (ec != std::errc() || ptr != start + token.size())
        return FailAt(start, "bad integer " + Quoted(token));
    return true;
}

// The correctly rounded float of a JSON number token, computed quickly for the common
// case; nullopt when the token needs the full conversion. With at most 19 significant
// digits and a decimal exponent within +-22, m * 10^e is one correctly rounded double
// operation on exact operands. Rounding that double to float is then correct unless it lies
// exactly halfway between two floats (every float midpoint is a double, and the exact value
// is nearer to the double than any other double is), so that case is left to the full
// conversion, as are overflow and underflow.
std::optional<float> FastFloat(std::string_view token) {
    // Powers up to 1e22 are exact in a double, since 5^22 is below 2^53; 1e23 is not, which is
    // where the limit of 22 comes from.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* c = token.data();
    const char* end = c + token.size();
    bool negative = false;
    if (*c == '-') {
        negative = true;
        ++c;
    }
    // The decimal point is dropped and counted in the exponent: "0.019" gives mantissa 19 and
    // exponent -3, later computed as 19 / 1000. Leading zeros do not count as digits.
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    for (; c != end && *c >= '0' && *c <= '9'; ++c) {
        if (mantissa != 0 || *c != '0') ++digits;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
        // Nineteen digits always fit in 64 bits (10^19 is below 2^64). A twentieth may wrap the
        // mantissa, but the result is then thrown away.
        if (digits > 19) return std::nullopt;
    }
    if (c != end && *c == '.') {
        for (++c; c != end && *c >= '0' && *c <= '9'; ++c) {
            if (mantissa != 0 || *c != '0') ++digits;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
            --exponent;
            if (digits > 19) return std::nullopt;
        }
    }
    if (c != end) {  // exponent part
        // ReadNumberToken has already checked the grammar, so at least one digit follows the 'e'
        // and its sign, and the characters can be read without testing for the end first.
        ++c;
        bool negativeExponent = false;
        if (*c == '+' || *c == '-') negativeExponent = *c++ == '-';
        int written = 0;
        for (; c != end; ++c) {
            written = written * 10 + (*c - '0');
            // Keeps `written` from overflowing on a very long exponent.
            if (written > 1000) return std::nullopt;
        }
        exponent += negativeExponent ? -written : written;
    }
    // Zero is settled before the range checks, so "0e999" is plain zero, and "-0" keeps its sign.
    if (mantissa == 0) return negative ? -0.0f : 0.0f;
    // Integers above 2^53 may not convert to double exactly, and the single-rounding argument
    // needs exact operands.
    if (exponent < -22 || exponent > 22 || mantissa > (uint64_t{1} << 53)) return std::nullopt;
    double d = static_cast<double>(mantissa);
    // Negative exponents divide by a positive power instead of multiplying by a negative one,
    // because 10^-3 and the like have no exact double.
    d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
    // The 29 double mantissa bits below a normal float's 24: exactly half a float ulp means
    // the double sits on a midpoint.
    if ((ty::BitCast<uint64_t>(d) & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28))
        return std::nullopt;
    if (!(d >= static_cast<double>(std::numeric_limits<float>::min()) &&
          d <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::nullopt;  // subnormal, underflow or overflow: the full conversion decides
    float f = static_cast<float>(d);
    if (std::isinf(f)) return std::nullopt;
    return negative ? -f : f;
}

bool LayoutTextReader::ReadFloat(float& value) {
    std::string_view token;
    bool isInteger = false;
    if (!ReadNumberToken(token, isInteger)) return false;
    // Only a shortcut: nullopt is no error, it sends the token to the full conversion, which alone
    // decides whether a number is refused.
    if (std::optional<float> fast = FastFloat(token)) {
        value = *fast;
        return true;
    }
    const char* start = token.data();
    float parsed = 0.0f;
    auto [ptr, ec] = ty::FromChars(start, start + token.size(), parsed);
    if (ec == std::errc::result_out_of_range)
        return FailAt(start, Quoted(token) +
                                 " cannot be represented as a finite 32-bit float (too large, "
                                 "or too small to be told from zero)");
    if (ec != std::errc() || ptr != start + token.size() || !std::isfinite(parsed))
        return FailAt(start, "bad number " + Quoted(token));
    value = parsed;
    return true;
}

bool LayoutTextReader::ReadBool(bool& value) {
    SkipWhitespace();
    auto rest = std::string_view(cur_, static_cast<size_t>(end_ - cur_));
    if (rest.starts_with("true")) {
        value = true;
        cur_ += 4;
    } else if (rest.starts_with("false")) {
        value = false;
        cur_ += 5;
    } else {
        return FailUnexpected("true or false");
    }
    // "truex" is one bad token, not true followed by garbage.
    if (cur_ != end_ && ((*cur_ >= 'a' && *cur_ <= 'z') || (*cur_ >= 'A' && *cur_ <= 'Z') ||
                         (*cur_ >= '0' && *cur_ <= '9')))
        return Fail("unexpected character after a boolean");
    return true;
}

// An object whose keys are exactly `names`, in any order. `what` names the object when
// its '{' is missing; readValue(i) reads the value of key i while `location` names that
// key; `afterValue` is what the message says may follow a value.
template <size_t N, typename ReadValue>
bool LayoutTextReader::ReadObject(const std::string_view (&names)[N], std::string_view what,
                                  std::string_view& location, std::string_view afterValue,
                                  ReadValue&& readValue) {
    if (!Expect('{', what)) return false;
    // One bit per key, so N must not exceed the bits of an unsigned; the key lists used here have
    // three to five.
    unsigned seen = 0;
    SkipWhitespace();
    // An empty object skips the loop and is reported below as missing its first key.
    if (cur_ != end_ && *cur_ == '}') {
        ++cur_;
    } else {
        for (;;) {
            SkipWhitespace();
            const char* keyStart = cur_;
            std::string_view key;
            if (!ReadKey(key)) return false;
            size_t index = N;
            for (size_t i = 0; i < N; ++i) {
                if (names[i] == key) index = i;
            }
            if (index == N) return FailAt(keyStart, "unknown key " + Quoted(key));
            if (seen & (1u << index)) return FailAt(keyStart, "repeated key " + Quoted(key));
            seen |= 1u << index;
            // Set just before the value is read and cleared only after success, so an error inside
            // the value still finds the key's name here.
            location = names[index];
            if (!readValue(index)) return false;
            location = {};
            SkipWhitespace();
            if (cur_ != end_ && *cur_ == ',') {
                // The next pass insists on a key, so a trailing comma as in {"x":0,} fails at the
                // brace.
                ++cur_;
                continue;
            }
            if (cur_ != end_ && *cur_ == '}') {
                ++cur_;
                break;
            }
            return FailUnexpected(afterValue);
        }
    }
    for (size_t i = 0; i < N; ++i) {
        // cur_ - 1 is the closing brace just consumed. Missing keys are looked for in the order of
        // `names`, and only the first is reported.
        if (!(seen & (1u << i))) return FailAt(cur_ - 1, "missing key " + Quoted(names[i]));
    }
    return true;
}

// An object whose keys are exactly `names` (any order), each a float.
template <size_t N>
bool LayoutTextReader::ReadFloatObject(const std::string_view (&names)[N],
                                       float* const (&fields)[N]) {
    // Uses subKey while the record's own keys use at_.key, so an error can name both levels, as in
    // "p"."x".
    return ReadObject(names, "an object", at_.subKey, "',' or '}'",
                      [&](size_t i) { return ReadFloat(*fields[i]); });
}

// Runs once all three coordinates are in, as they may come in any order. By then subKey is
// cleared, so the message names "p" as a whole.
bool LayoutTextReader::CheckPosition(const char* at, Vec3 p) {
    const float limit = kMaxBoardExtentMetres;
    if (std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit) return true;
    return FailAt(at, "the position (" + FloatString(p.x) + ", " + FloatString(p.y) + ", " +
                          FloatString(p.z) +
                          ") lies outside the board: every coordinate must be within " +
                          FloatString(limit) + " m of the board's origin");
}

// In double, where the squares of the largest floats neither overflow nor vanish.
bool LayoutTextReader::NormalizeRotation(const char* at, Quat& r) {
    const double x = r.x, y = r.y, z = r.z, w = r.w;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length == 0) return FailAt(at, "the rotation (0, 0, 0, 0) is no rotation");
    // Rotations already within the tolerance keep their exact values instead of picking up
    // rounding from a needless division. Beyond it they are scaled: (0, 0, 0, 2) has length 2 and
    // becomes (0, 0, 0, 1).
    if (std::fabs(length - 1) > kUnitRotationTolerance) {
        r = {static_cast<float>(x / length), static_cast<float>(y / length),
             static_cast<float>(z / length), static_cast<float>(w / length)};
    }
    return true;
}

bool LayoutTextReader::ReadRecord(Domino& d) {
    static constexpr std::string_view kKeys[] = {"cI", "cM", "p", "r", "isPlaced"};
    static constexpr std::string_view kVec3Keys[] = {"x", "y", "z"};
    static constexpr std::string_view kQuatKeys[] = {"x", "y", "z", "w"};

    return ReadObject(
        kKeys, "a record object", at_.key, "',' or '}' after a value", [&](size_t index) {
            // The index is the position in kKeys, so the list and the cases must change together.
            switch (index) {
                case 0:
                    return ReadInt(d.cI);
                case 1: {
                    // Whitespace is skipped before the start is noted, so that a later error
                    // points at the value and not at the blank before it.
                    SkipWhitespace();
                    const char* valueStart = cur_;
                    int32_t mode = 0;
                    if (!ReadInt(mode)) return false;
                    if (mode < 0 || mode > 2) {
                        return FailAt(valueStart, "colour mode " + std::to_string(mode) +
                                                      " is not 0 (FLOW), 1 (RANDOM) or 2 (SOLID)");
                    }
                    d.cM = static_cast<ColorMode>(mode);
                    return true;
                }
                case 2: {
                    SkipWhitespace();
                    const char* valueStart = cur_;
                    float* const fields[] = {&d.p.x, &d.p.y, &d.p.z};
                    // The && matters: after a failed read the check must not run, or its error
                    // could replace the first one.
                    return ReadFloatObject(kVec3Keys, fields) && CheckPosition(valueStart, d.p);
                }
                case 3: {
                    SkipWhitespace();
                    const char* valueStart = cur_;
                    float* const fields[] = {&d.r.x, &d.r.y, &d.r.z, &d.r.w};
                    return ReadFloatObject(kQuatKeys, fields) && NormalizeRotation(valueStart, d.r);
                }
                default:
                    return ReadBool(d.isPlaced);
            }
        });
}

bool LayoutTextReader::Read(std::vector<Domino>& records) {
    // Empty and blank texts get messages of their own, which say more than a missing '{'.
    if (begin_ == end_) return Fail("the text is empty");
    SkipWhitespace();
    if (AtEnd()) return Fail("the text holds no layout, only whitespace");

    if (!Expect('{', "'{' to open the layout object")) return false;
    SkipWhitespace();
    if (cur_ != end_ && *cur_ == '}') return Fail("missing key \"layout\"");
    const char* keyStart = cur_;
    std::string_view key;
    if (!ReadKey(key)) return false;
    if (key != "layout") return FailAt(keyStart, "unknown key " + Quoted(key));
    if (!Expect('[', "an array of records")) return false;

    // Divides the remaining text by the shortest record, 86 characters with its comma, so ordinary
    // files are read without reallocation, up to the cap.
    records.reserve(
        std::min(static_cast<size_t>(end_ - cur_) / kMinRecordChars + 1, kMaxReserveRecords));
    SkipWhitespace();
    if (cur_ != end_ && *cur_ == ']') {
        ++cur_;
    } else {
        for (;;) {
            // The index is set before the record is parsed and reset after it, so a bad separator
            // is not blamed on the finished record.
            at_.record = records.size();
            Domino d;
            if (!ReadRecord(d)) return false;
            records.push_back(d);
            at_.record.reset();
            SkipWhitespace();
            if (cur_ != end_ && *cur_ == ',') {
                ++cur_;
                SkipWhitespace();
                // Caught here because the next pass would otherwise report a missing object in a
                // record that does not exist.
                if (cur_ != end_ && *cur_ == ']') return Fail("trailing ',' before ']'");
                continue;
            }
            if (cur_ != end_ && *cur_ == ']') {
                ++cur_;
                break;
            }
            return FailUnexpected("',' or ']' after a record");
        }
    }

    SkipWhitespace();
    // Nothing may follow "layout" in the object, so each path here fails; the key is read only to
    // tell a repeated one from an unknown one.
    if (cur_ != end_ && *cur_ == ',') {
        ++cur_;
        SkipWhitespace();
        const char* otherStart = cur_;
        std::string_view other;
        if (!ReadKey(other)) return false;
        if (other == "layout") return FailAt(otherStart, "repeated key \"layout\"");
        return FailAt(otherStart, "unknown key " + Quoted(other));
    }
    if (!Expect('}', "'}' to close the layout object")) return false;
    SkipWhitespace();
    // A second object or stray characters after the closing brace make the whole text invalid.
    if (!AtEnd()) return Fail("unexpected text after the layout object");
    return true;
}

}  // namespace

// Records are read straight into the layout being returned. On failure it is dropped with whatever
// it already holds, and the message and offset are handed over instead.
ty::Result<DominoLayout, LayoutError> ReadLayoutText(std::string_view text) {
    LayoutTextReader reader(text);
    DominoLayout layout;
    if (!reader.Read(layout.layout)) {
        return ty::Failure{LayoutError{reader.Error(), reader.ErrorOffset()}};
    }
    return layout;
}

}  // namespace Orvane::Toppleyard
