#include "model/LayoutText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace Orvane::Toppleyard {
namespace {

using ::testing::HasSubstr;

// Comparing bits tells -0 from 0, which == treats as equal, so a lost sign shows up as a failure.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Both arrays list the position before the rotation, in the same order, so the index in a failure
// message names the component: 0 to 2 are p.x to p.z and 3 to 6 are r.x to r.w.
void ExpectBitEqual(const Domino& actual, const Domino& expected) {
    EXPECT_EQ(actual.cI, expected.cI);
    EXPECT_EQ(actual.cM, expected.cM);
    EXPECT_EQ(actual.isPlaced, expected.isPlaced);
    const float got[] = {actual.p.x, actual.p.y, actual.p.z, actual.r.x,
                         actual.r.y, actual.r.z, actual.r.w};
    const float want[] = {expected.p.x, expected.p.y, expected.p.z, expected.r.x,
                          expected.r.y, expected.r.z, expected.r.w};
    for (size_t i = 0; i < std::size(got); ++i)
        EXPECT_EQ(Bits(got[i]), Bits(want[i])) << "field " << i << ": " << want[i];
}

// The exact text of a default-constructed record. It also serves as the valid first record in
// front of a broken one, so a change to the defaults or to the writer's format has to be made here
// too.
constexpr std::string_view kFreshRecord =
    R"({"cI":0,"cM":2,"p":{"x":0,"y":0,"z":0},"r":{"x":0,"y":0,"z":0,"w":1},"isPlaced":false})";

TEST(DominoLayoutText, FreshDominoIsWrittenAsTheDefaultRecord) {
    DominoLayout doc;
    doc.layout.emplace_back();
    EXPECT_EQ(WriteLayoutText(doc).value(), "{\"layout\":[" + std::string(kFreshRecord) + "]}");
}

TEST(DominoLayoutText, EmptyLayoutIsAnEmptyArrayAndReadsBackEmpty) {
    EXPECT_EQ(WriteLayoutText(DominoLayout{}).value(), R"({"layout":[]})");
    auto read = ReadLayoutText(R"({"layout":[]})");
    // The reader returns either a layout or an error, so success is asserted before the layout is
    // touched.
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(read.value().layout.empty());
}

// The values cover the writer's number forms: the sign of -0 is kept, 1.0 loses its fraction and
// becomes 1, and exponents have at least two digits and a sign, as in 1e-08 and 3.4e+38. Each
// float is given by the shortest digits that identify it, so 0.1f is 0.1 and not the longer
// decimal it really holds.
TEST(DominoLayoutText, WritesAKnownLayoutExactly) {
    DominoLayout doc;
    Domino a;
    a.cI = 5;
    a.cM = ColorMode::FLOW;
    a.p = {0.1f, -0.0f, 1e-8f};
    a.r = {0, 0.70710677f, 0, 0.70710677f};
    a.isPlaced = true;
    Domino b;
    // The lowest 32-bit integer, spelt as a subtraction because 2147483648 on its own does not fit
    // an int.
    b.cI = -2147483647 - 1;
    b.cM = ColorMode::RANDOM;
    b.p = {999.99994f, 1.0f, -2.5f};
    b.r = {1e-45f, 3.4e38f, 0, -1};
    doc.layout = {a, b};
    EXPECT_EQ(WriteLayoutText(doc).value(),
              R"({"layout":[)"
              R"({"cI":5,"cM":0,"p":{"x":0.1,"y":-0,"z":1e-08},)"
              R"("r":{"x":0,"y":0.70710677,"z":0,"w":0.70710677},"isPlaced":true},)"
              R"({"cI":-2147483648,"cM":1,"p":{"x":999.99994,"y":1,"z":-2.5},)"
              R"("r":{"x":1e-45,"y":3.4e+38,"z":0,"w":-1},"isPlaced":false}]})");
}

// Every float a position can hold (those within the board's extent) and unit rotations,
// including the smallest and signed zeros, come back bit for bit.
TEST(DominoLayoutText, RoundTripsFloatsBitForBit) {
    // The edges come first: the board's limit on both sides and the float just inside it, the
    // smallest normal float, the largest subnormal just below that, and the smallest subnormal
    // with either sign.
    std::vector<float> values = {0.1f,
                                 1e-8f,
                                 -0.0f,
                                 0.0f,
                                 kMaxBoardExtentMetres,
                                 -kMaxBoardExtentMetres,
                                 std::nextafter(kMaxBoardExtentMetres, 0.0f),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                                 0.019f,
                                 1.0f / 3.0f,
                                 999.99994f};
    std::mt19937 rng(1234);
    std::uniform_int_distribution<uint32_t> anyBits;
    // Three values go into each record, so 9000 values make 3000 records.
    while (values.size() < 3 * 3000) {
        // Random bit patterns spread over all exponents, where a uniform range of metres would
        // hardly ever give a tiny number.
        float f = std::bit_cast<float>(anyBits(rng));
        // The comparison is false for NaN as well as for infinities and far values, so this one
        // test keeps just what the reader accepts as a position.
        if (std::fabs(f) <= kMaxBoardExtentMetres) values.push_back(f);
    }
    std::vector<Quat> rotations = {{1e-45f, 0, 0, -1},
                                   {-0.0f, -0.0f, -0.0f, 1},
                                   {0, 0.70710677f, 0, 0.70710677f},
                                   {0.5f, -0.5f, 0.5f, -0.5f}};
    std::uniform_real_distribution<float> component(-1, 1);
    // One rotation for each record. They are normalized because the reader rescales a rotation
    // that is clearly off unit length, and its bits would then differ from those written.
    while (rotations.size() < values.size() / 3) {
        rotations.push_back(
            ty::Normalize(Quat{component(rng), component(rng), component(rng), component(rng)}));
    }
    DominoLayout doc;
    for (size_t i = 0; i + 3 <= values.size(); i += 3) {
        Domino d;
        // Any bit pattern is a valid cI, so negative and very large numbers are covered too.
        d.cI = static_cast<int32_t>(anyBits(rng));
        d.cM = static_cast<ColorMode>(i % 3);
        d.p = {values[i], values[i + 1], values[i + 2]};
        d.r = rotations[i / 3];
        d.isPlaced = (i % 2) == 0;
        doc.layout.push_back(d);
    }

    auto read = ReadLayoutText(WriteLayoutText(doc).value());
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ(read.value().layout.size(), doc.layout.size());
    for (size_t i = 0; i < doc.layout.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        ExpectBitEqual(read.value().layout[i], doc.layout[i]);
    }
}

// A rotation far from unit length comes back at unit length, pointing the same way; one
// that is unit within float rounding stays as written.
TEST(DominoLayoutText, RotationsAreReadAtUnitLength) {
    // The first case has length 5, so (3, 4) becomes (0.6, 0.8). The next two have squares that a
    // float cannot hold: 3e38 squared overflows and 1e-45 squared vanishes to zero, yet both must
    // still give a direction. A length of 0.5 is scaled up to 1, while 1.0009 and 0.9991 are close
    // enough to 1 to be kept as written; scaling them would give exactly 1 and fail the
    // comparison.
    const struct {
        const char* text;
        Quat expected;
    } cases[] = {
        {R"({"x":0,"y":3,"z":0,"w":4})", {0, 0.6f, 0, 0.8f}},
        {R"({"x":3e38,"y":3e38,"z":3e38,"w":3e38})", {0.5f, 0.5f, 0.5f, 0.5f}},
        {R"({"x":-1e-45,"y":0,"z":0,"w":0})", {-1, 0, 0, 0}},
        {R"({"x":0,"y":0,"z":0,"w":0.5})", {0, 0, 0, 1}},
        {R"({"x":0,"y":0,"z":0,"w":1.0009})", {0, 0, 0, 1.0009f}},
        {R"({"x":0,"y":0,"z":0,"w":0.9991})", {0, 0, 0, 0.9991f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text =
            std::string(R"({"layout":[{"cI":0,"cM":2,"p":{"x":0,"y":0,"z":0},"r":)") + c.text +
            R"(,"isPlaced":false}]})";
        auto read = ReadLayoutText(text);
        ASSERT_TRUE(read.ok()) << read.error().message;
        const Quat r = read.value().layout[0].r;
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.z, c.expected.z);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
    }
}

// The number text as the x of a one-record layout, read back.
ty::Result<DominoLayout, LayoutError> ReadAsX(const std::string& number) {
    // The number goes in as text, so the reader meets exactly the digits under test. All else in
    // the record is valid, which leaves x as the one possible reason for a refusal.
    return ReadLayoutText(R"({"layout":[{"cI":0,"cM":2,"p":{"x":)" + number +
                          R"(,"y":0,"z":0},"r":{"x":0,"y":0,"z":0,"w":1},"isPlaced":false}]})");
}

TEST(DominoLayoutText, ReadsAnyDecimalAsTheNearestFloat) {
    // Exact midpoints between two floats (ties go to the even one) and their neighbours,
    // then random decimals of up to 20 digits that no shortest writer would produce.
    std::vector<std::string> numbers = {
        "16777217", "16777219", "16777218.5", "33554434", "1.00000006", "0.30000001", "-2.5e-38",
        "1.1754942e-38", "3.40282347e38", "123456789012345678", "0.0000000000001",
        "16777217.0000000001", "16777218.9999999999", "16777219.000000001",
        // The same ties within the board: 512 + 2^-15
        // (to even: 512) and 512 + 3 * 2^-15 (up).
        "512.000030517578125", "512.000030517578126", "512.000030517578124", "-512.000091552734375",
        "999.99999999999999999"};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // The remainder has at most 19 digits. Cutting it to a random length of at least one makes
        // short numbers as likely as long ones.
        std::string digits = std::to_string(rng() % 10'000'000'000'000'000'000ull);
        digits.resize(1 + rng() % digits.size());
        // The point may fall before the first digit, between two digits or after the last: 1234
        // gives 0.1234 at 0, 12.34 at 2 and plain 1234 at 4. The added zero keeps the number
        // valid, since a text starting with '.' is refused.
        size_t point = rng() % (digits.size() + 1);
        std::string number = rng() % 2 ? "-" : "";
        number.append(digits, 0, point);
        if (point == 0) number += '0';
        if (point < digits.size()) {
            number += '.';
            number.append(digits, point);
        }
        if (rng() % 2) {
            // Exponents run from -30 to 30. With up to 19 digits in front, some numbers pass the
            // largest float, which is about 3.4e38, and so reach the out-of-range branch below.
            number += 'e';
            number += std::to_string(static_cast<int>(rng() % 61) - 30);
        }
        numbers.push_back(number);
    }
    for (const std::string& number : numbers) {
        float expected = 0;
        // The standard library's conversion, which rounds to the nearest float, is the reference.
        // It stops after the last character of the number even when the value is out of range, so
        // the check that all of it was used holds in either case.
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), expected);
        ASSERT_EQ(ptr, number.data() + number.size()) << number;
        auto read = ReadAsX(number);
        // This has to come before the board check: on a range error the reference leaves
        // `expected` at 0, which would pass for a position on the board.
        if (ec == std::errc::result_out_of_range) {
            EXPECT_FALSE(read.ok()) << number;
            continue;
        }
        // The limit itself still lies on the board, so only values strictly beyond it must be
        // refused, and for that reason rather than for their number format.
        if (std::fabs(expected) > kMaxBoardExtentMetres) {
            ASSERT_FALSE(read.ok()) << number;
            EXPECT_THAT(read.error().message, HasSubstr("lies outside the board")) << number;
            continue;
        }
        ASSERT_TRUE(read.ok()) << number << ": " << read.error().message;
        EXPECT_EQ(Bits(read.value().layout[0].p.x), Bits(expected)) << number;
    }
}

// The size limit of a track text holds a million dominoes even when every record
// is as long as the writer makes one.
TEST(DominoLayoutText, TheSizeLimitHoldsAMillionOfTheLongestRecords) {
    // The shortest text of this float, -1.00025285e-36, takes 15 characters. Seven of them make
    // 105, and the keys, punctuation, cI, cM and isPlaced of a record with its comma add 81, which
    // gives the 186 expected below.
    const float longest = -1.00025285e-36f;  // nine digits and an exponent of two
    Domino d;
    d.cI = 11;
    d.p = {longest, longest, longest};
    d.r = {longest, longest, longest, longest};
    DominoLayout one;
    one.layout = {d};
    DominoLayout two;
    two.layout = {d, d};
    // Subtracting the text of one record from that of two cancels the wrapper around the array and
    // leaves one record plus the comma that separates it from its neighbour.
    const std::size_t record =
        WriteLayoutText(two).value().size() - WriteLayoutText(one).value().size();
    EXPECT_EQ(record, 186u) << WriteLayoutText(one).value();
    // 256 MiB is 268,435,456 bytes, which holds 1,443,201 records of 186 bytes.
    EXPECT_GE(kMaxLayoutTextBytes / record, std::size_t{1'000'000});
    EXPECT_EQ(LayoutSizeAgainstLimit(std::size_t{300} << 20),
              "300 MiB, and a track holds at most 256 MiB, about 2.5 million dominoes");
}

// A size over the limit never reads as the limit or under it: a whole number of MiB as it
// is, anything else with one decimal rounded up.
TEST(DominoLayoutText, ASizeOverTheLimitReadsAsOverIt) {
    constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
    const struct {
        std::uintmax_t bytes;
        const char* reads;
    } cases[] = {
        {kMaxLayoutTextBytes + 1, "256.1 MiB"},
        {kMaxLayoutTextBytes + kMiB / 10, "256.1 MiB"},
        {kMaxLayoutTextBytes + kMiB / 10 + 1, "256.2 MiB"},
        {kMaxLayoutTextBytes + kMiB - 1, "257.0 MiB"},
        {kMaxLayoutTextBytes + kMiB, "257 MiB"},
        {std::uintmax_t{1} << 40, "1048576 MiB"},
        {std::numeric_limits<std::uintmax_t>::max(), "17592186044416.0 MiB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutSizeAgainstLimit(c.bytes),
                  std::string(c.reads) +
                      ", and a track holds at most 256 MiB, about 2.5 million dominoes")
            << c.bytes;
    }
    EXPECT_EQ(TrackTooLarge(kMaxLayoutTextBytes + 1),
              "is too large to be a track (256.1 MiB, and a track holds at most 256 MiB, about "
              "2.5 million dominoes)");
}

// The writer applies the reader's rules before it hands out a text. The error names the first bad
// component, so a rotation that is NaN throughout is reported at x, and a zero rotation is named
// as a whole because no single component is at fault. The value -5000.001 is two float steps past
// the limit, close enough to show that the limit is not rounded.
TEST(DominoLayoutText, ALayoutTheReaderWouldRefuseIsNotWrittenAndTheErrorSaysWhy) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Vec3 p;
        Quat r;
        std::string where;
    } cases[] = {
        {"NaN x", {kNaN, 0, 0}, Quat::Identity(), "record 2 key \"p\".\"x\" is NaN"},
        {"infinite z", {0, 0, -kInf}, Quat::Identity(), "record 2 key \"p\".\"z\" is infinite"},
        {"NaN rotation", {}, {kNaN, kNaN, kNaN, kNaN}, "record 2 key \"r\".\"x\" is NaN"},
        {"infinite w", {}, {0, 0, 0, kInf}, "record 2 key \"r\".\"w\" is infinite"},
        {"beyond the board",
         {0, -5000.001f, 0},
         Quat::Identity(),
         "record 2 key \"p\".\"y\" is -5000.001, beyond 5000 m from the board's origin"},
        {"zero rotation", {}, {0, -0.0f, 0, 0}, "record 2 key \"r\" is (0, 0, 0, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DominoLayout doc;
        // The bad record stands between good ones, so the error has to give its own index, counted
        // from 0, and not that of the first or the last record.
        doc.layout.resize(4);
        doc.layout[2].p = c.p;
        doc.layout[2].r = c.r;
        auto text = WriteLayoutText(doc);
        ASSERT_FALSE(text.ok()) << text.value();
        EXPECT_THAT(text.error(), HasSubstr(c.where));
        EXPECT_THAT(text.error(), HasSubstr("could not be read back is not written"));
    }
}

// The keys come in reverse order, so values must be stored by key and not by place. The rotation
// made of halves has length 1 and is therefore kept bit for bit, and the integer text -0 must
// still give a negative zero.
TEST(DominoLayoutText, ReadsWhitespaceAndAnyKeyOrder) {
    const std::string text =
        " \n{ \"layout\" :\t[\r\n"
        "  { \"isPlaced\" : true , \"r\" : { \"w\" : 0.5, \"z\": -0.5, \"y\": 0.5, \"x\": -0.5 },\n"
        "    \"p\": {\"z\": 3, \"x\": 1.25E+2, \"y\": -0}, \"cM\": 0, \"cI\": -12 } ,\n"
        "  {\"cI\":0,\"cM\":2,\"p\":{\"x\":0,\"y\":0,\"z\":0},\"r\":{\"x\":0,\"y\":0,\"z\":0,"
        "\"w\":1},\"isPlaced\":false}\n"
        "] }\n";
    auto read = ReadLayoutText(text);
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ(read.value().layout.size(), 2u);
    Domino expected;
    expected.cI = -12;
    expected.cM = ColorMode::FLOW;
    expected.p = {125.0f, -0.0f, 3.0f};
    expected.r = {-0.5f, 0.5f, -0.5f, 0.5f};
    expected.isPlaced = true;
    ExpectBitEqual(read.value().layout[0], expected);
    ExpectBitEqual(read.value().layout[1], Domino{});
}

TEST(DominoLayoutText, EveryTruncationOfAValidTextIsRejected) {
    DominoLayout doc;
    doc.layout.resize(2);
    doc.layout[1].p = {0.125f, -3.5e-5f, 12};
    const std::string text = WriteLayoutText(doc).value();
    // The text ends with its closing brace and no line break, so each shorter prefix, the empty
    // one included, is incomplete and must fail.
    for (size_t length = 0; length < text.size(); ++length) {
        // The view has no terminator at the cut and the rest of the text still follows it in
        // memory, so the reader must go by the length it is given. An offset past the cut would
        // show that it had read on.
        auto read = ReadLayoutText(std::string_view(text).substr(0, length));
        ASSERT_FALSE(read.ok()) << "accepted a text cut at " << length;
        EXPECT_FALSE(read.error().message.empty());
        EXPECT_LE(read.error().offset, length);
    }
}

// The second record of a two-record text, where each bad case makes its change.
constexpr std::string_view kSecondRecord =
    R"({"cI":5,"cM":1,"p":{"x":0.5,"y":0,"z":1},"r":{"x":0,"y":0.7,"z":0,"w":0.7},"isPlaced":true})";

std::string WithSecondRecord(std::string_view from, std::string_view to) {
    std::string record(kSecondRecord);
    // Only the first match is replaced, and an empty `from` leaves the record as it is. A `from`
    // that does not occur makes replace throw. With the valid record in front, the changed one is
    // record 1 in the error messages.
    if (!from.empty()) record.replace(record.find(from), from.size(), to);
    return "{\"layout\":[" + std::string(kFreshRecord) + "," + record + "]}";
}

// Both records share their keys, so `at` has to be long enough not to match too early. For a
// repeated cM the marker "cM":1,"p" finds the second copy, because the first is followed by
// another cM.
struct BadText {
    const char* name;
    std::string text;
    std::string message;  // a part of the error message
    std::string at;       // the error lies at the first occurrence of this; empty: at the end
};

TEST(DominoLayoutText, BadTextGivesAClearFailureAndNoLayout) {
    const std::string deepArrays(1'000'000, '[');
    const std::string manyDigits(5'000'000, '7');
    const std::string manyZeros(5'000'000, '0');
    const BadText cases[] = {
        {"empty", "", "empty", ""},
        {"only whitespace", " \n\t ", "only whitespace", ""},
        {"byte-order mark", "\xEF\xBB\xBF{\"layout\":[]}", "found a byte-order mark", "\xEF"},
        {"truncated", R"({"layout":[{"cI":0,"cM":2,"p":{"x":0,)", "found the end of the text", ""},
        {"unterminated key", R"({"layout":[{"cI)", "unterminated string", "\"cI"},
        {"top-level array", "[]", "expected '{' to open the layout object, found an array", "["},
        {"top-level null", "null", "found null", "null"},
        {"stray byte", "\xFF", "found the byte 0xFF, which is not text", "\xFF"},
        {"not JSON at all", "not json",
         "expected '{' to open the layout object, found the word \"not\"", "not"},
        {"a word that starts like null", "nothing", "found the word \"nothing\"", "nothing"},
        {"a letter that is not ASCII", "\xC3\xA9t\xC3\xA9", "found the character '\xC3\xA9'",
         "\xC3"},
        {"layout not an array", R"({"layout":{}})", "expected an array of records, found an object",
         "{}"},
        {"missing layout key", R"({})", "missing key \"layout\"", "}"},
        {"other top-level key", R"({"tracks":[]})", "unknown key \"tracks\"", "\"tracks"},
        {"extra top-level key", R"({"layout":[],"name":"x"})", "unknown key \"name\"", "\"name"},
        {"repeated layout key", R"({"layout":[],"layout":[]})", "repeated key \"layout\"",
         "\"layout\":[]}"},
        {"record not an object", R"({"layout":[0]})", "expected a record object, found a number",
         "0"},
        {"cI a string", WithSecondRecord("\"cI\":5", "\"cI\":\"5\""),
         "record 1 key \"cI\": expected a number, found a string", "\"5\""},
        {"cI a fraction", WithSecondRecord("\"cI\":5", "\"cI\":5.5"), "expected an integer", "5.5"},
        {"cI 2^31", WithSecondRecord("\"cI\":5", "\"cI\":2147483648"),
         "outside the 32-bit integer range", "2147483648"},
        {"cI below int32", WithSecondRecord("\"cI\":5", "\"cI\":-2147483649"),
         "outside the 32-bit integer range", "-2147483649"},
        {"cM 3", WithSecondRecord("\"cM\":1", "\"cM\":3"), "colour mode 3 is not", "3,\"p\""},
        {"cM -1", WithSecondRecord("\"cM\":1", "\"cM\":-1"), "colour mode -1 is not", "-1"},
        {"p an array", WithSecondRecord(R"({"x":0.5,"y":0,"z":1})", "[0.5,0,1]"),
         "key \"p\": expected an object, found an array", "[0.5"},
        {"isPlaced a number", WithSecondRecord("true", "1"),
         "expected true or false, found a number", "1}]"},
        {"isPlaced misspelt", WithSecondRecord("true", "True"), "expected true or false", "True"},
        {"missing isPlaced", WithSecondRecord(",\"isPlaced\":true", ""),
         "record 1: missing key \"isPlaced\"", "}]}"},
        {"missing w", WithSecondRecord(",\"w\":0.7", ""), "missing key \"w\"",
         "},\"isPlaced\":true"},
        {"unknown record key", WithSecondRecord("\"cI\":5", "\"cI\":5,\"colour\":1"),
         "unknown key \"colour\"", "\"colour"},
        {"repeated record key", WithSecondRecord("\"cM\":1", "\"cM\":1,\"cM\":1"),
         "repeated key \"cM\"", "\"cM\":1,\"p\""},
        {"unknown pose key", WithSecondRecord("\"z\":1", "\"z\":1,\"w\":1"), "unknown key \"w\"",
         "\"w\":1},\"r\""},
        {"float too large", WithSecondRecord("0.5", "1e39"),
         "\"p\".\"x\": \"1e39\" cannot be represented as a finite 32-bit float", "1e39"},
        {"float too small", WithSecondRecord("0.5", "1e-50"), "finite 32-bit float", "1e-50"},
        {"far x", WithSecondRecord("0.5", "5000.001"),
         "record 1 key \"p\": the position (5000.001, 0, 1) lies outside the board: every "
         "coordinate must be within 5000 m of the board's origin",
         "{\"x\":5000.001"},
        {"far in two axes", WithSecondRecord("\"x\":0.5,\"y\":0", "\"x\":1e20,\"y\":-1e20"),
         "the position (1e+20, -1e+20, 1) lies outside the board", "{\"x\":1e20"},
        {"far in every axis",
         WithSecondRecord(R"({"x":0.5,"y":0,"z":1})", R"({"z":1.75e38,"y":1.75e38,"x":1.75e38})"),
         "lies outside the board", "{\"z\":1.75e38"},
        {"zero rotation",
         WithSecondRecord("\"y\":0.7,\"z\":0,\"w\":0.7", "\"y\":0,\"z\":-0,\"w\":0"),
         "record 1 key \"r\": the rotation (0, 0, 0, 0) is no rotation",
         "{\"x\":0,\"y\":0,\"z\":-0"},
        {"NaN", WithSecondRecord("0.5", "NaN"), "NaN and Infinity are not numbers", "NaN"},
        {"nan", WithSecondRecord("0.5", "nan"), "NaN and Infinity are not numbers", "nan"},
        {"-Infinity", WithSecondRecord("0.5", "-Infinity"), "NaN and Infinity are not numbers",
         "-Infinity"},
        {"leading zero", WithSecondRecord("0.5", "05"), "leading zeros", "5,\"y\""},
        {"bare fraction", WithSecondRecord("0.5", ".5"),
         "expected a number, found the character '.'", ".5"},
        {"plus sign", WithSecondRecord("0.5", "+0.5"), "expected a number", "+0.5"},
        {"dot without digits", WithSecondRecord("0.5", "1."), "expected a digit after '.'",
         ",\"y\":0,\"z\":1}"},
        {"hex float", WithSecondRecord("0.5", "0x1p-1"),
         "expected ',' or '}', found the character 'x'", "x1p"},
        {"trailing comma in array", R"({"layout":[)" + std::string(kFreshRecord) + ",]}",
         "trailing ','", "]}"},
        {"junk after a record value", WithSecondRecord("\"cI\":5", "\"cI\":5 x"),
         "record 1: expected ',' or '}' after a value, found the character 'x'", "x,\"cM\""},
        {"empty record", R"({"layout":[{}]})", "record 0: missing key \"cI\"", "}]}"},
        {"empty pose", WithSecondRecord(R"({"x":0.5,"y":0,"z":1})", "{}"),
         "record 1 key \"p\": missing key \"x\"", "},\"r\":{\"x\":0,\"y\":0.7"},
        {"trailing comma in record", WithSecondRecord("true", "true,"),
         "expected a key string, found the character '}'", "}]}"},
        {"garbage after the object", WithSecondRecord("", "") + " #",
         "unexpected text after the layout object", "#"},
        {"second object after the first", R"({"layout":[]}{"layout":[ ]})", "unexpected text after",
         "{\"layout\":[ ]}"},
        {"control character in key", "{\"lay\nout\":[]}", "control character", "\n"},
        {"escaped key", R"({"lay\u006fut":[]})", "escape sequences", "\\"},
        {"deep arrays", deepArrays, "expected '{' to open the layout object", "["},
        {"deep arrays as records", R"({"layout":[ )" + deepArrays, "expected a record object",
         "[[["},
        {"deep arrays as a number", WithSecondRecord("0.5", deepArrays),
         "expected a number, found an array", "[[["},
        {"huge integer", WithSecondRecord("\"cI\":5", "\"cI\":" + manyDigits),
         "outside the 32-bit integer range", "777"},
        {"huge float", WithSecondRecord("0.5", manyDigits), "finite 32-bit float", "777"},
        {"tiny float", WithSecondRecord("0.5", "0." + manyZeros + "1"), "finite 32-bit float",
         "0.000"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ReadLayoutText(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_THAT(read.error().message.substr(0, 300), HasSubstr(c.message));
        size_t expectedOffset = c.at.empty() ? c.text.size() : c.text.find(c.at);
        ASSERT_NE(expectedOffset, std::string::npos) << "bad case: marker not in text";
        EXPECT_EQ(read.error().offset, expectedOffset) << read.error().message.substr(0, 300);
        EXPECT_THAT(read.error().message, HasSubstr("byte " + std::to_string(expectedOffset)));
    }
}

TEST(DominoLayoutText, CorruptedTextsNeverHalfRead) {
    DominoLayout doc;
    doc.layout.resize(20);
    for (size_t i = 0; i < doc.layout.size(); ++i)
        doc.layout[i].p = {0.01f * static_cast<float>(i), 0, 0.5f};
    const std::string text = WriteLayoutText(doc).value();
    std::mt19937 rng(99);
    std::uniform_int_distribution<size_t> anyPosition(0, text.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // One to three bytes are overwritten in each round. Positions may coincide and a new byte may
    // equal the old one, so some texts stay valid.
    for (int round = 0; round < 3000; ++round) {
        std::string corrupt = text;
        for (int n = 0; n < 1 + round % 3; ++n)
            corrupt[anyPosition(rng)] = static_cast<char>(anyByte(rng));
        auto read = ReadLayoutText(corrupt);
        if (read.ok()) {
            // A changed digit can still make a valid text, so success is allowed, but then all 20
            // records must be there; a shorter layout would mean that the reader gave up halfway
            // without saying so.
            EXPECT_EQ(read.value().layout.size(), doc.layout.size()) << corrupt;
        } else {
            EXPECT_FALSE(read.error().message.empty());
            // An offset equal to the size is allowed, since an error can lie at the end of the
            // text.
            EXPECT_LE(read.error().offset, corrupt.size());
        }
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
