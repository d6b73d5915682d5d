// Our DEFLATE against zlib, the reference: what we write zlib reads back, what zlib writes
// we read back, and damaged streams are refused with a reason.

#include "platform/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "tests/GameTestKit.h"

namespace ty {
namespace {

// zlib's raw inflate of a stream, or nullopt when zlib refuses it (or it does not end).
std::optional<std::string> ZlibInflateRaw(const std::string& stream, bool raw = true) {
    z_stream z{};
    if (inflateInit2(&z, raw ? -15 : 15) != Z_OK) return std::nullopt;
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    const bool ended = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!ended) return std::nullopt;
    return out;
}

std::string ZlibDeflateRaw(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string RandomBytes(std::size_t n, unsigned seed, int alphabet = 256) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(byte(random));
    return s;
}

std::string DemoTrack() {
    return Orvane::Toppleyard::testing::ReadFile(std::string(TOPPLEYARD_SOURCE_DIR) +
                                                 "/fuzz/seeds/layout_text/demo-track.scene");
}

struct Input {
    const char* what;
    std::string bytes;
};

std::vector<Input> Inputs() {
    std::string skewed;  // frequencies in a Fibonacci run: Huffman wants codes over 15 bits
    for (int i = 0, a = 1, b = 1; i < 24; ++i, std::swap(a, b), b += a) {
        skewed.append(static_cast<std::size_t>(std::min(a, 50000)), static_cast<char>('A' + i));
    }
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"a short text", "{\"layout\":[]}"},
        {"one byte repeated past the window", std::string(100000, 'a')},
        {"random bytes (stored)", RandomBytes(70000, 1)},
        {"random over four letters (several blocks)", RandomBytes(500000, 2, 4)},
        {"every byte value", RandomBytes(5000, 3) + std::string(300, '\0')},
        {"skewed frequencies", skewed},
        {"the demo track", DemoTrack()},
        {"the demo track four times over",
         [] {
             std::string s;
             for (int i = 0; i < 4; ++i) s += DemoTrack();
             return s;
         }()},
    };
}

TEST(Deflate, ZlibReadsWhatWeWrite) {
    for (const Input& input : Inputs()) {
        const std::string stream = DeflateRaw(input.bytes);
        const auto back = ZlibInflateRaw(stream);
        ASSERT_TRUE(back.has_value()) << input.what << ": zlib refused our stream";
        EXPECT_EQ(*back, input.bytes) << input.what;
        EXPECT_EQ(DeflateRaw(input.bytes), stream) << input.what << ": not the same bytes twice";
    }
}

TEST(Deflate, ReadsWhatZlibWritesAtEveryLevel) {
    for (const Input& input : Inputs()) {
        for (int level : {0, 1, 6, 9}) {
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                const auto back =
                    InflateRaw(ZlibDeflateRaw(input.bytes, level, strategy), input.bytes.size());
                ASSERT_TRUE(back.ok()) << input.what << " at level " << level << ", strategy "
                                       << strategy << ": " << back.error();
                EXPECT_EQ(back.value(), input.bytes) << input.what << " at level " << level;
            }
        }
    }
}

TEST(Deflate, ReadsItsOwnStreamsBack) {
    for (const Input& input : Inputs()) {
        const auto back = InflateRaw(DeflateRaw(input.bytes), input.bytes.size());
        ASSERT_TRUE(back.ok()) << input.what << ": " << back.error();
        EXPECT_EQ(back.value(), input.bytes) << input.what;
    }
}

// The demo track's text within a tenth of zlib's best: a link of it stays a few KB.
TEST(Deflate, PacksTheDemoTrackNearlyAsTightAsZlib) {
    const std::string text = DemoTrack();
    const std::size_t ours = DeflateRaw(text).size();
    const std::size_t best = ZlibDeflateRaw(text, 9).size();
    EXPECT_LT(static_cast<double>(ours), 1.1 * static_cast<double>(best))
        << "ours " << ours << " bytes, zlib -9 " << best;
    // Random bytes do not grow by more than the stored blocks' headers.
    EXPECT_LE(DeflateRaw(RandomBytes(70000, 1)).size(), 70000u + 32);
}

TEST(Deflate, RefusesDamagedStreamsWithAReason) {
    const std::string good = DeflateRaw(DemoTrack());
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    struct Case {
        const char* what;
        std::string stream;
        std::size_t max;
        const char* reason;
    } cases[] = {
        {"nothing", "", 1000, "ends early"},
        {"cut short", good.substr(0, good.size() / 2), 1u << 20, "ends early"},
        {"a block of the reserved kind", "\x07", 1000, "unknown kind"},
        {"a stored block whose length check fails", std::string("\x01\x05\x00\x00\x00", 5), 1000,
         "stored block is damaged"},
        {"bytes after the last block", DeflateRaw("abc") + "x", 1000, "more follows"},
        {"more than allowed", DeflateRaw(std::string(5000, 'a')), 4999, "more than 4999 bytes"},
        // A fixed block: a match of 3 bytes at distance 1 with nothing before it.
        {"a match before the start", std::string("\x03\x02", 2), 1000, "before its start"},
    };
    for (const Case& c : cases) {
        const auto read = InflateRaw(c.stream, c.max);
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.what << ": " << read.error();
    }
    // A flipped byte is refused or reads as other bytes, never past the limit.
    const auto read = InflateRaw(flipped, 30000);
    if (read.ok()) {
        EXPECT_NE(read.value(), DemoTrack());
    }
}

TEST(Deflate, ZlibStreamsCarryTheirCheck) {
    const std::string text = DemoTrack();
    const std::string wrapped = ZlibCompress(text);
    EXPECT_EQ(ZlibInflateRaw(wrapped, false), text);
    EXPECT_EQ(Adler32(text), adler32(1, reinterpret_cast<const Bytef*>(text.data()),
                                     static_cast<uInt>(text.size())));
    EXPECT_EQ(Adler32(""), 1u);
}

}  // namespace
}  // namespace ty
