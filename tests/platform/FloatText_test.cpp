#include "platform/FloatText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The reference throughout is the standard library of the desktop build (libstdc++),
// whose floating-point to_chars and from_chars the web build lacks.

namespace ty {
namespace {

std::string Own(float f) {
    char buffer[64];
    auto r = FloatToChars(buffer, buffer + sizeof buffer, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

std::string Standard(float f) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

float FromBits(std::uint32_t b) {
    return std::bit_cast<float>(b);
}

// Both parsers over the text: the same end, error and value bits (and the value left
// alone where the standard leaves it).
template <typename T>
void ExpectParsesAsStandard(const std::string& text) {
    const T untouched = static_cast<T>(-12.5);
    T own = untouched, standard = untouched;
    const char* first = text.data();
    const char* last = first + text.size();
    auto a = FloatFromChars(first, last, own);
    auto b = std::from_chars(first, last, standard);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
    EXPECT_EQ(Bits(own), Bits(standard)) << '"' << text << '"';
}

void ExpectParsesAsStandardBoth(const std::string& text) {
    ExpectParsesAsStandard<float>(text);
    ExpectParsesAsStandard<double>(text);
}

TEST(FloatToChars, WritesWhatTheStandardWritesForTheEdges) {
    const float max = std::numeric_limits<float>::max();
    const float cases[] = {
        0.0f,
        -0.0f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        FromBits(0x7F800001),  // a signalling NaN
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        FromBits(0x007FFFFF),  // the largest subnormal
        std::numeric_limits<float>::min(),
        max,
        -max,
        std::nextafter(max, 0.0f),
        16777216.0f,
        16777218.0f,
        8388607.5f,
        4294967296.0f,
        123456789.0f,
        123456790000.0f,
        1e13f,
        99999995e5f,
        0.1f,
        0.3f,
        -0.024f,
        0.0075f,
        1.5e-7f,
        1.0f / 3.0f,
        2.0f / 3.0f,
        3.14159265f,
    };
    for (float f : cases) EXPECT_EQ(Own(f), Standard(f)) << "bits " << std::hex << Bits(f);
}

TEST(FloatToChars, WritesWhatTheStandardWritesAtEveryPowerOfTenAndItsNeighbours) {
    for (int e = -45; e <= 38; ++e) {
        const std::string text = "1e" + std::to_string(e);
        float p = 0;
        std::from_chars(text.data(), text.data() + text.size(), p);
        for (float f : {p, std::nextafter(p, 0.0f),
                        std::nextafter(p, std::numeric_limits<float>::infinity()), -p})
            EXPECT_EQ(Own(f), Standard(f)) << "near 1e" << e;
    }
    // Where fixed and scientific notation trade places: whole numbers and their
    // neighbours up to 2^47, and small fractions.
    for (int e = 0; e <= 47; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (float f : {p, std::nextafter(p, 0.0f),
                        std::nextafter(p, std::numeric_limits<float>::infinity()), p * 3, p * 5})
            EXPECT_EQ(Own(f), Standard(f)) << "near 2^" << e;
    }
}

TEST(FloatToChars, WritesWhatTheStandardWritesForARandomMillion) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 1'000'000; ++i) {
        const float f = FromBits(static_cast<std::uint32_t>(random()));
        ASSERT_EQ(Own(f), Standard(f)) << "bits " << std::hex << Bits(f);
    }
    // The values a track holds: positions within a few metres, unit quaternions.
    std::uniform_real_distribution<float> metres(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 200'000; ++i) {
        const float m = metres(random), u = unit(random);
        ASSERT_EQ(Own(m), Standard(m));
        ASSERT_EQ(Own(u), Standard(u));
    }
}

TEST(FloatToChars, RefusesABufferTooSmallAndFillsOneExactlyLargeEnough) {
    for (float f : {-1.00000005e-38f, 123456792.0f, 0.001f, -0.0f, 1e-45f}) {
        const std::string text = Standard(f);
        std::vector<char> buffer(text.size());
        auto fits = FloatToChars(buffer.data(), buffer.data() + buffer.size(), f);
        EXPECT_EQ(fits.ec, std::errc());
        EXPECT_EQ(std::string(buffer.data(), fits.ptr), text);
        auto short_ = FloatToChars(buffer.data(), buffer.data() + buffer.size() - 1, f);
        EXPECT_EQ(short_.ec, std::errc::value_too_large) << text;
        EXPECT_EQ(short_.ptr, buffer.data() + buffer.size() - 1) << text;
    }
}

TEST(FloatFromChars, ReadsTheShortestTextOfEveryFloatOfARandomMillionBack) {
    std::mt19937 random(77);
    for (int i = 0; i < 1'000'000; ++i) {
        const float f = FromBits(static_cast<std::uint32_t>(random()));
        if (std::isnan(f)) continue;
        const std::string text = Standard(f);
        float back = 0;
        auto r = FloatFromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(Bits(back), Bits(f)) << text;
    }
}

TEST(FloatFromChars, ReadsWhatTheStandardReadsForTheEdges) {
    const char* const cases[] = {
        // not numbers, or numbers that end early
        "",
        "-",
        ".",
        "-.",
        "e5",
        "+1",
        " 1",
        "1e",
        "1e+",
        "1e-x",
        "1.",
        ".5",
        "-.5e1",
        "0x1p3",
        "1..2",
        "--1",
        "1e+-2",
        "12abc",
        // infinities and NaNs
        "inf",
        "-inf",
        "INF",
        "infinity",
        "Infinity",
        "infinit",
        "infx",
        "nan",
        "-nan",
        "NaN",
        "nan()",
        "nan(123)",
        "nan(a_B9)",
        "nan(a-b)",
        "nan(",
        "na",
        "in",
        // zeros
        "0",
        "-0",
        "0.0",
        "000",
        "0e999999999999",
        "-0.000e-5",
        "0.",
        // the range ends: overflow, the largest float and the midpoint above it
        "3.4028235e38",
        "3.40282346638528859811704183484516925440e+38",
        "3.40282356779733661637539395458142568448e+38",
        "3.40282356779733661637539395458142568447e+38",
        "3.40282356779733661637539395458142568449e+38",
        "3.4028236e38",
        "1e39",
        "-1e39",
        "1e400",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "1e309",
        // underflow: subnormals, the smallest, half of it (a tie to zero) and just over
        "1e-40",
        "1.17549435e-38",
        "1.1754942e-38",
        "1.4e-45",
        "1e-45",
        "7e-46",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long texts split over two lines
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
        "319094181060791015625e-46",
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
        "319094181060791015626e-46",
        "7.1e-46",
        "1e-50",
        "-1e-50",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-400",
        // ties between floats, and numbers a hair either side of them
        "16777217",
        "16777217.000000000000000000000000000001",
        "16777216.999999999999999999999",
        "16777219",
        "33554434",
        "33554435",
        "0.100000001490116119384765625",
        "1.00000005960464477539062500",
        "1.00000005960464477539062501",
        "1.00000005960464477539062499",
        "9007199254740993",
        "9007199254740993.0000000001",
        // many digits, leading and trailing zeros, long exponents
        "00000000000000000000000000001",
        "1.000000000000000000000000000000000000000000000000",
        "0.000000000000000000000000000000000000000000000000000000000000000000123",
        "123456789012345678901234567890123456789e-30",
        "1e-0000000000000000000000000003",
        "0.0000001e+0000000000007",
        "1e2147483648",
        "1e-2147483649",
        "0.024",
        "-0.0075",
        "0.048",
        "270",
        "0.70710677",
        "-0.70710677",
    };
    for (const char* text : cases) ExpectParsesAsStandardBoth(text);
    // Beyond the digits either type keeps, at the ends of their ranges.
    const std::string nines(800, '9'), one = "1" + std::string(799, '0');
    for (const std::string& text :
         {nines + "e-1124", nines + "e-1123", nines + "e-508", nines + "e-492", nines + "e-440",
          one + "e-1123", one + "e-1124", one + "e-490", "0." + nines + "e309",
          "0." + nines + "e-44",
          // half the smallest double, then a non-zero digit far beyond it
          "2."
          "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991"
          "8186543" +
              std::string(700, '0') + "1e-324"})
        ExpectParsesAsStandardBoth(text);
}

TEST(FloatFromChars, ReadsWhatTheStandardReadsForLongAndRandomNumbers) {
    std::mt19937 random(5);
    auto digit = [&] { return static_cast<char>('0' + random() % 10); };
    // Random digit strings, with the point and the exponent anywhere.
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        if (random() % 2) text += '-';
        const int digits = 1 + static_cast<int>(random() % (i % 10 == 0 ? 120 : 25));
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += digit();
        }
        if (random() % 3 != 0) {
            text += 'e';
            text += std::to_string(static_cast<int>(random() % 120) - 70);
        }
        ExpectParsesAsStandardBoth(text);
        if (HasFailure()) return;
    }
    // The exact decimal of every midpoint between two floats in a random sample (a tie)
    // and the same with a last digit of 1 more or less, from subnormals to the largest.
    for (int i = 0; i < 20'000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random()) & 0x7F7FFFFE;
        const double mid =
            (static_cast<double>(FromBits(bits)) + static_cast<double>(FromBits(bits + 1))) / 2;
        char buffer[200];
        auto r =
            std::to_chars(buffer, buffer + sizeof buffer, mid, std::chars_format::scientific, 120);
        std::string exact(buffer, r.ptr);
        const std::size_t e = exact.find('e');
        std::string up = exact, down = exact;
        up.insert(e, "1");
        // The mantissa's last digit is a 0 after the exact ones; lower the last exact one.
        std::size_t last = exact.find_last_not_of('0', e - 1);
        down[last] = static_cast<char>(down[last] - 1);
        down.insert(e, "9");
        for (const std::string& text : {exact, up, down}) ExpectParsesAsStandard<float>(text);
        if (HasFailure()) return;
    }
    // Hundreds of digits: beyond what is kept exactly.
    for (int i = 0; i < 2000; ++i) {
        std::string text = random() % 2 ? "0." : "";
        const int digits = 100 + static_cast<int>(random() % 800);
        for (int k = 0; k < digits; ++k) text += (k < 30 || random() % 8 == 0) ? digit() : '0';
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 400);
        ExpectParsesAsStandardBoth(text);
        if (HasFailure()) return;
    }
}

// Every one of the 2^32 floats: the same text as the standard's, read back by both
// parsers to the same bits. Minutes of work, so it runs only when asked for:
//   toppleyard_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryFloat*'
TEST(FloatToChars, DISABLED_EveryFloatWritesAndReadsAsTheStandard) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint64_t> firstMismatch{kAll};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            char own[64], standard[64];
            for (std::uint64_t b = t; b < kAll; b += threads) {
                const float f = FromBits(static_cast<std::uint32_t>(b));
                auto a = FloatToChars(own, own + sizeof own, f);
                auto s = std::to_chars(standard, standard + sizeof standard, f);
                bool same = a.ptr - own == s.ptr - standard &&
                            std::equal(own, a.ptr, static_cast<const char*>(standard));
                float ownBack = 0, standardBack = 0;
                auto ra = FloatFromChars(own, a.ptr, ownBack);
                auto rs = std::from_chars(standard, s.ptr, standardBack);
                same = same && ra.ec == rs.ec && ra.ptr - own == rs.ptr - standard &&
                       Bits(ownBack) == Bits(standardBack) &&
                       (std::isnan(f) || Bits(ownBack) == Bits(f));
                if (!same) {
                    ++mismatches;
                    std::uint64_t seen = firstMismatch.load();
                    while (b < seen && !firstMismatch.compare_exchange_weak(seen, b)) {
                    }
                }
            }
        });
    }
    for (std::thread& w : workers) w.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("all 2^32 floats on %u threads in %.1f s: %llu mismatches\n", threads, seconds,
                static_cast<unsigned long long>(mismatches.load()));
    EXPECT_EQ(mismatches.load(), 0u) << "first at bits " << std::hex << firstMismatch.load();
}

}  // namespace
}  // namespace ty
