#include "platform/Deflate.h"

#include <algorithm>
#include <array>
#include <queue>
#include <vector>

namespace ty {

namespace {

// ---- the format's tables (RFC 1951, 3.2.5 and 3.2.7) ----

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr int kEndOfBlock = 256;
constexpr int kLiteralLengthCodes = 286;
constexpr int kDistanceCodes = 30;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code-length code's lengths are written in.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// The fixed codes' lengths: literal/length 0-143: 8, 144-255: 9, 256-279: 7, 280-287: 8;
// every distance code 5.
std::vector<std::uint8_t> FixedLiteralLengths() {
    std::vector<std::uint8_t> lengths(288);
    for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    return lengths;
}
std::vector<std::uint8_t> FixedDistanceLengths() {
    return std::vector<std::uint8_t>(30, 5);
}

int LengthCode(std::size_t length) {
    int code = 0;
    while (code + 1 < static_cast<int>(kLengthBase.size()) && kLengthBase[code + 1] <= length) {
        ++code;
    }
    return code;
}

int DistanceCode(std::size_t distance) {
    int code = 0;
    while (code + 1 < kDistanceCodes && kDistanceBase[code + 1] <= distance) ++code;
    return code;
}

// ---- writing ----

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}

    // The low `count` bits of `bits`, first bit first.
    void Bits(std::uint32_t bits, int count) {
        buffer_ |= static_cast<std::uint64_t>(bits) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code, which the format writes from its most significant bit.
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void AlignToByte() {
        if (filled_ > 0) Bits(0, 8 - filled_);
    }
    int pendingBits() const { return filled_; }

private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// A literal (distance 0) or a match of `value` bytes `distance` back.
struct Symbol {
    std::uint16_t value = 0;
    std::uint16_t distance = 0;
};

// Huffman code lengths for `freqs`, none longer than `limit`, forming a complete code
// (every inflater accepts it) over at least two symbols.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> freqs, int limit) {
    const std::size_t n = freqs.size();
    std::vector<std::uint8_t> lengths(n, 0);
    std::size_t used = static_cast<std::size_t>(
        std::count_if(freqs.begin(), freqs.end(), [](std::uint32_t f) { return f > 0; }));
    // A code of one symbol is not complete: give it a partner.
    for (std::size_t i = 0; used < 2 && i < n; ++i) {
        if (freqs[i] == 0) {
            freqs[i] = 1;
            ++used;
        }
    }
    // Huffman's tree, by a queue of (weight, node); leaves are 0..n-1.
    std::vector<int> parent(2 * n, -1);
    using Entry = std::pair<std::uint64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (std::size_t i = 0; i < n; ++i) {
        if (freqs[i] > 0) queue.emplace(freqs[i], static_cast<int>(i));
    }
    int next = static_cast<int>(n);
    while (queue.size() > 1) {
        const Entry a = queue.top();
        queue.pop();
        const Entry b = queue.top();
        queue.pop();
        parent[static_cast<std::size_t>(a.second)] = next;
        parent[static_cast<std::size_t>(b.second)] = next;
        queue.emplace(a.first + b.first, next++);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (freqs[i] == 0) continue;
        int depth = 0;
        for (int p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)]) ++depth;
        lengths[i] = static_cast<std::uint8_t>(std::min(depth, limit));
    }
    // Clamping made the code over-full; lengthen the longest codes below the limit until
    // it fits (each step frees the least), then shorten where room is left.
    const std::uint64_t full = std::uint64_t{1} << limit;
    auto kraft = [&]() {
        std::uint64_t sum = 0;
        for (std::uint8_t l : lengths) {
            if (l) sum += std::uint64_t{1} << (limit - l);
        }
        return sum;
    };
    std::uint64_t sum = kraft();
    while (sum > full) {
        std::size_t pick = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (lengths[i] && lengths[i] < limit && (pick == n || lengths[i] > lengths[pick])) {
                pick = i;
            }
        }
        sum -= std::uint64_t{1} << (limit - lengths[pick] - 1);
        ++lengths[pick];
    }
    while (sum < full) {
        std::size_t pick = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (lengths[i] > 1 && sum + (std::uint64_t{1} << (limit - lengths[i])) <= full &&
                (pick == n || lengths[i] > lengths[pick])) {
                pick = i;
            }
        }
        if (pick == n) break;
        sum += std::uint64_t{1} << (limit - lengths[pick]);
        --lengths[pick];
    }
    return lengths;
}

// The canonical codes of a set of lengths (RFC 1951, 3.2.2).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
    std::array<std::uint32_t, kMaxCodeBits + 2> count{};
    for (std::uint8_t l : lengths) ++count[l];
    count[0] = 0;
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + count[static_cast<std::size_t>(bits - 1)]) << 1;
        next[static_cast<std::size_t>(bits)] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i]) codes[i] = next[lengths[i]]++;
    }
    return codes;
}

// One entry of the run-length coded code lengths: a length 0-15, or 16-18 with its
// repeat count in `extra`.
struct LengthRun {
    std::uint8_t symbol = 0;
    std::uint8_t extra = 0;
};

std::vector<LengthRun> RunLengths(const std::vector<std::uint8_t>& lengths) {
    std::vector<LengthRun> runs;
    std::size_t i = 0;
    while (i < lengths.size()) {
        const std::uint8_t value = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const std::size_t r = std::min<std::size_t>(run, 138);
                runs.push_back({18, static_cast<std::uint8_t>(r - 11)});
                run -= r;
            }
            if (run >= 3) {
                runs.push_back({17, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            runs.push_back({value, 0});
            --run;
            while (run >= 3) {
                const std::size_t r = std::min<std::size_t>(run, 6);
                runs.push_back({16, static_cast<std::uint8_t>(r - 3)});
                run -= r;
            }
        }
        for (; run > 0; --run) runs.push_back({value, 0});
    }
    return runs;
}

int RunExtraBits(std::uint8_t symbol) {
    return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
}

// A block's symbols and the input they cover.
struct Block {
    std::vector<Symbol> symbols;
    std::size_t begin = 0, end = 0;  // bytes of the input
};

// The block's Huffman codes: its own or the fixed ones.
struct Codes {
    std::vector<std::uint8_t> literalLengths, distanceLengths;
    std::vector<std::uint32_t> literalCodes, distanceCodes;
};

Codes MakeCodes(std::vector<std::uint8_t> literal, std::vector<std::uint8_t> distance) {
    Codes c;
    c.literalCodes = CanonicalCodes(literal);
    c.distanceCodes = CanonicalCodes(distance);
    c.literalLengths = std::move(literal);
    c.distanceLengths = std::move(distance);
    return c;
}

// Bits of the block's symbols (without a header) under `codes`.
std::uint64_t SymbolBits(const Block& block, const Codes& codes) {
    std::uint64_t bits = codes.literalLengths[kEndOfBlock];
    for (const Symbol& s : block.symbols) {
        if (s.distance == 0) {
            bits += codes.literalLengths[s.value];
            continue;
        }
        const int lc = LengthCode(s.value);
        const int dc = DistanceCode(s.distance);
        bits += codes.literalLengths[static_cast<std::size_t>(257 + lc)] + kLengthExtra[lc] +
                codes.distanceLengths[static_cast<std::size_t>(dc)] + kDistanceExtra[dc];
    }
    return bits;
}

void WriteSymbols(BitWriter& out, const Block& block, const Codes& codes) {
    for (const Symbol& s : block.symbols) {
        if (s.distance == 0) {
            out.Code(codes.literalCodes[s.value], codes.literalLengths[s.value]);
            continue;
        }
        const int lc = LengthCode(s.value);
        const std::size_t li = static_cast<std::size_t>(257 + lc);
        out.Code(codes.literalCodes[li], codes.literalLengths[li]);
        out.Bits(static_cast<std::uint32_t>(s.value - kLengthBase[lc]), kLengthExtra[lc]);
        const int dc = DistanceCode(s.distance);
        const std::size_t di = static_cast<std::size_t>(dc);
        out.Code(codes.distanceCodes[di], codes.distanceLengths[di]);
        out.Bits(static_cast<std::uint32_t>(s.distance - kDistanceBase[di]), kDistanceExtra[di]);
    }
    out.Code(codes.literalCodes[kEndOfBlock], codes.literalLengths[kEndOfBlock]);
}

// The header of a block with its own codes: how many codes, the code-length code and
// the run-length coded lengths.
struct DynamicHeader {
    int literalCount = 257, distanceCount = 1, codeLengthCount = 4;
    std::vector<LengthRun> runs;
    std::vector<std::uint8_t> clLengths;
    std::vector<std::uint32_t> clCodes;

    std::uint64_t Bits() const {
        std::uint64_t bits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(codeLengthCount);
        for (const LengthRun& r : runs) bits += clLengths[r.symbol] + RunExtraBits(r.symbol);
        return bits;
    }
};

DynamicHeader MakeHeader(const Codes& codes) {
    DynamicHeader h;
    h.literalCount = kLiteralLengthCodes;
    while (h.literalCount > 257 && codes.literalLengths[h.literalCount - 1] == 0) --h.literalCount;
    h.distanceCount = kDistanceCodes;
    while (h.distanceCount > 1 && codes.distanceLengths[h.distanceCount - 1] == 0) {
        --h.distanceCount;
    }
    std::vector<std::uint8_t> all(codes.literalLengths.begin(),
                                  codes.literalLengths.begin() + h.literalCount);
    all.insert(all.end(), codes.distanceLengths.begin(),
               codes.distanceLengths.begin() + h.distanceCount);
    h.runs = RunLengths(all);
    std::vector<std::uint32_t> freqs(19, 0);
    for (const LengthRun& r : h.runs) ++freqs[r.symbol];
    h.clLengths = CodeLengths(freqs, kMaxCodeLengthBits);
    h.clCodes = CanonicalCodes(h.clLengths);
    h.codeLengthCount = 19;
    while (h.codeLengthCount > 4 &&
           h.clLengths[kCodeLengthOrder[static_cast<std::size_t>(h.codeLengthCount - 1)]] == 0) {
        --h.codeLengthCount;
    }
    return h;
}

void WriteHeader(BitWriter& out, const DynamicHeader& h) {
    out.Bits(static_cast<std::uint32_t>(h.literalCount - 257), 5);
    out.Bits(static_cast<std::uint32_t>(h.distanceCount - 1), 5);
    out.Bits(static_cast<std::uint32_t>(h.codeLengthCount - 4), 4);
    for (int i = 0; i < h.codeLengthCount; ++i) {
        out.Bits(h.clLengths[kCodeLengthOrder[static_cast<std::size_t>(i)]], 3);
    }
    for (const LengthRun& r : h.runs) {
        out.Code(h.clCodes[r.symbol], h.clLengths[r.symbol]);
        out.Bits(r.extra, RunExtraBits(r.symbol));
    }
}

void WriteStored(BitWriter& out, std::string_view data, bool last) {
    // A stored block holds at most 65535 bytes; an empty one is still a block.
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        const bool final = last && at + n == data.size();
        out.Bits(final ? 1u : 0u, 1);
        out.Bits(0, 2);
        out.AlignToByte();
        out.Bits(static_cast<std::uint32_t>(n), 16);
        out.Bits(static_cast<std::uint32_t>(~n & 0xFFFF), 16);
        for (std::size_t i = 0; i < n; ++i) {
            out.Bits(static_cast<unsigned char>(data[at + i]), 8);
        }
        at += n;
    } while (at < data.size());
}

void WriteBlock(BitWriter& out, std::string_view data, const Block& block, bool last) {
    std::vector<std::uint32_t> literalFreqs(kLiteralLengthCodes, 0),
        distanceFreqs(kDistanceCodes, 0);
    literalFreqs[kEndOfBlock] = 1;
    for (const Symbol& s : block.symbols) {
        if (s.distance == 0) {
            ++literalFreqs[s.value];
        } else {
            ++literalFreqs[static_cast<std::size_t>(257 + LengthCode(s.value))];
            ++distanceFreqs[static_cast<std::size_t>(DistanceCode(s.distance))];
        }
    }
    const Codes own = MakeCodes(CodeLengths(literalFreqs, kMaxCodeBits),
                                CodeLengths(distanceFreqs, kMaxCodeBits));
    const DynamicHeader header = MakeHeader(own);
    const Codes fixed = MakeCodes(FixedLiteralLengths(), FixedDistanceLengths());
    const std::uint64_t ownBits = 3 + header.Bits() + SymbolBits(block, own);
    const std::uint64_t fixedBits = 3 + SymbolBits(block, fixed);
    const std::size_t raw = block.end - block.begin;
    const std::uint64_t storedBits = (raw / 65535 + 1) * (3 + 7 + 32) + 8 * std::uint64_t{raw};
    if (storedBits < ownBits && storedBits < fixedBits) {
        WriteStored(out, data.substr(block.begin, raw), last);
        return;
    }
    out.Bits(last ? 1u : 0u, 1);
    if (fixedBits <= ownBits) {
        out.Bits(1, 2);
        WriteSymbols(out, block, fixed);
    } else {
        out.Bits(2, 2);
        WriteHeader(out, header);
        WriteSymbols(out, block, own);
    }
}

// LZ77 over hash chains of three-byte prefixes.
class Matcher {
public:
    static constexpr int kHashBits = 15;
    static constexpr int kMaxChain = 128;
    // A match at least this long is taken without looking one byte further.
    static constexpr std::size_t kLazyEnough = 32;

    explicit Matcher(std::string_view data)
        : data_(data), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {}

    struct Match {
        std::size_t length = 0, distance = 0;
    };

    // The longest earlier match at `pos` within the window (positions before it that
    // were inserted).
    Match Find(std::size_t pos) const {
        Match best;
        if (pos + kMinMatch > data_.size()) return best;
        const std::size_t limit = std::min(kMaxMatch, data_.size() - pos);
        std::int64_t candidate = head_[Hash(pos)];
        int chain = kMaxChain;
        while (candidate >= 0 && chain-- > 0) {
            const std::size_t c = static_cast<std::size_t>(candidate);
            if (c >= pos || pos - c > kWindow) break;
            if (data_[c + best.length] == data_[pos + best.length]) {
                std::size_t n = 0;
                while (n < limit && data_[c + n] == data_[pos + n]) ++n;
                if (n > best.length) {
                    best = {n, pos - c};
                    if (n == limit) break;
                }
            }
            const std::int64_t before = prev_[c & (kWindow - 1)];
            if (before >= candidate) break;  // the slot was reused by a later position
            candidate = before;
        }
        if (best.length < kMinMatch) best = {};
        return best;
    }

    void Insert(std::size_t pos) {
        if (pos + kMinMatch > data_.size()) return;
        const std::size_t h = Hash(pos);
        prev_[pos & (kWindow - 1)] = head_[h];
        head_[h] = static_cast<std::int64_t>(pos);
    }

private:
    std::size_t Hash(std::size_t pos) const {
        const std::uint32_t v =
            static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos])) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos + 1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos + 2])) << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    std::string_view data_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> prev_;
};

// ---- reading ----

class BitReader {
public:
    explicit BitReader(std::string_view in) : in_(in) {}

    // False when the stream ends before `count` more bits.
    bool Bits(int count, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (byte_ >= in_.size()) return false;
            const std::uint32_t bit = (static_cast<unsigned char>(in_[byte_]) >> bit_) & 1u;
            value |= bit << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++byte_;
            }
        }
        return true;
    }
    void AlignToByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++byte_;
        }
    }
    // Whole bytes after the current one (a partly read byte counts as read).
    std::size_t bytesLeft() const {
        const std::size_t at = byte_ + (bit_ != 0 ? 1 : 0);
        return at < in_.size() ? in_.size() - at : 0;
    }

private:
    std::string_view in_;
    std::size_t byte_ = 0;
    int bit_ = 0;
};

// A Huffman code for decoding: how many codes of each length, and the symbols in code
// order (the canonical code needs nothing more).
struct Decoder {
    std::array<std::uint16_t, kMaxCodeBits + 1> count{};
    std::vector<std::uint16_t> symbols;
};

// False for lengths that over-subscribe the code (more codes than the lengths allow).
// A code with room left over is accepted; a code that falls into the room is refused
// when it is read.
bool MakeDecoder(const std::uint8_t* lengths, std::size_t n, Decoder& d) {
    d.count.fill(0);
    for (std::size_t i = 0; i < n; ++i) ++d.count[lengths[i]];
    int left = 1;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        left <<= 1;
        left -= d.count[static_cast<std::size_t>(bits)];
        if (left < 0) return false;
    }
    std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
    for (int bits = 1; bits < kMaxCodeBits; ++bits) {
        offset[static_cast<std::size_t>(bits + 1)] = static_cast<std::uint16_t>(
            offset[static_cast<std::size_t>(bits)] + d.count[static_cast<std::size_t>(bits)]);
    }
    d.symbols.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (lengths[i]) d.symbols[offset[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
    return true;
}

class Inflater {
public:
    Inflater(std::string_view in, std::size_t maxBytes) : in_(in), maxBytes_(maxBytes) {}

    Result<std::string> Run() {
        bool last = false;
        while (!last) {
            std::uint32_t header = 0;
            if (!in_.Bits(3, header)) return Failure{std::string(kEndsEarly)};
            last = (header & 1u) != 0;
            const std::uint32_t type = header >> 1;
            Result<void> block = Failure{std::string("it holds a block of an unknown kind")};
            if (type == 0) block = Stored();
            if (type == 1) block = Fixed();
            if (type == 2) block = Dynamic();
            if (!block) return Failure{block.error()};
        }
        if (in_.bytesLeft() > 0) return Failure{std::string("more follows its end")};
        return std::move(out_);
    }

private:
    static constexpr const char* kEndsEarly = "it ends early";

    Result<void> Put(char c) {
        if (out_.size() >= maxBytes_) return TooLarge();
        out_.push_back(c);
        return {};
    }
    Result<void> TooLarge() const {
        return Failure{"it unpacks to more than " + std::to_string(maxBytes_) + " bytes"};
    }

    Result<void> Stored() {
        in_.AlignToByte();
        std::uint32_t length = 0, check = 0;
        if (!in_.Bits(16, length) || !in_.Bits(16, check)) return Failure{std::string(kEndsEarly)};
        if ((length ^ 0xFFFFu) != check) return Failure{std::string("a stored block is damaged")};
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t byte = 0;
            if (!in_.Bits(8, byte)) return Failure{std::string(kEndsEarly)};
            if (auto put = Put(static_cast<char>(byte)); !put) return put;
        }
        return {};
    }

    Result<void> Fixed() {
        static const std::vector<std::uint8_t> literal = FixedLiteralLengths();
        static const std::vector<std::uint8_t> distance = FixedDistanceLengths();
        Decoder lit, dist;
        MakeDecoder(literal.data(), literal.size(), lit);
        MakeDecoder(distance.data(), distance.size(), dist);
        return ReadSymbols(lit, dist);
    }

    Result<void> Dynamic() {
        std::uint32_t hlit = 0, hdist = 0, hclen = 0;
        if (!in_.Bits(5, hlit) || !in_.Bits(5, hdist) || !in_.Bits(4, hclen)) {
            return Failure{std::string(kEndsEarly)};
        }
        const std::size_t nlen = hlit + 257, ndist = hdist + 1, ncode = hclen + 4;
        if (nlen > kLiteralLengthCodes || ndist > kDistanceCodes) {
            return Failure{std::string("a block's codes are damaged")};
        }
        std::array<std::uint8_t, 19> clLengths{};
        for (std::size_t i = 0; i < ncode; ++i) {
            std::uint32_t l = 0;
            if (!in_.Bits(3, l)) return Failure{std::string(kEndsEarly)};
            clLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(l);
        }
        Decoder cl;
        if (!MakeDecoder(clLengths.data(), clLengths.size(), cl)) {
            return Failure{std::string("a block's codes are damaged")};
        }
        std::array<std::uint8_t, kLiteralLengthCodes + kDistanceCodes> lengths{};
        std::size_t at = 0;
        while (at < nlen + ndist) {
            int symbol = 0;
            if (auto read = Decode(cl, symbol); !read) return read;
            if (symbol < 16) {
                lengths[at++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            std::uint32_t repeat = 0;
            bool ok = true;
            if (symbol == 16) {
                if (at == 0) return Failure{std::string("a block's codes are damaged")};
                value = lengths[at - 1];
                ok = in_.Bits(2, repeat);
                repeat += 3;
            } else if (symbol == 17) {
                ok = in_.Bits(3, repeat);
                repeat += 3;
            } else {
                ok = in_.Bits(7, repeat);
                repeat += 11;
            }
            if (!ok) return Failure{std::string(kEndsEarly)};
            if (at + repeat > nlen + ndist) {
                return Failure{std::string("a block's codes are damaged")};
            }
            for (std::uint32_t i = 0; i < repeat; ++i) lengths[at++] = value;
        }
        if (lengths[kEndOfBlock] == 0) return Failure{std::string("a block has no end")};
        Decoder lit, dist;
        if (!MakeDecoder(lengths.data(), nlen, lit) ||
            !MakeDecoder(lengths.data() + nlen, ndist, dist)) {
            return Failure{std::string("a block's codes are damaged")};
        }
        return ReadSymbols(lit, dist);
    }

    Result<void> Decode(const Decoder& d, int& symbol) {
        int code = 0, first = 0, index = 0;
        for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
            std::uint32_t bit = 0;
            if (!in_.Bits(1, bit)) return Failure{std::string(kEndsEarly)};
            code |= static_cast<int>(bit);
            const int count = d.count[static_cast<std::size_t>(bits)];
            if (code - count < first) {
                symbol = d.symbols[static_cast<std::size_t>(index + (code - first))];
                return {};
            }
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return Failure{std::string("it holds a code no table has")};
    }

    Result<void> ReadSymbols(const Decoder& lit, const Decoder& dist) {
        for (;;) {
            int symbol = 0;
            if (auto read = Decode(lit, symbol); !read) return read;
            if (symbol < 256) {
                if (auto put = Put(static_cast<char>(symbol)); !put) return put;
                continue;
            }
            if (symbol == kEndOfBlock) return {};
            const std::size_t lc = static_cast<std::size_t>(symbol - 257);
            if (lc >= kLengthBase.size()) return Failure{std::string("it holds a bad length")};
            std::uint32_t extra = 0;
            if (!in_.Bits(kLengthExtra[lc], extra)) return Failure{std::string(kEndsEarly)};
            const std::size_t length = kLengthBase[lc] + extra;
            int dsym = 0;
            if (auto read = Decode(dist, dsym); !read) return read;
            if (dsym >= kDistanceCodes) return Failure{std::string("it holds a bad distance")};
            const std::size_t dc = static_cast<std::size_t>(dsym);
            if (!in_.Bits(kDistanceExtra[dc], extra)) return Failure{std::string(kEndsEarly)};
            const std::size_t distance = kDistanceBase[dc] + extra;
            if (distance > out_.size()) {
                return Failure{std::string("it refers to bytes before its start")};
            }
            if (out_.size() + length > maxBytes_) return TooLarge();
            const std::size_t from = out_.size() - distance;
            for (std::size_t i = 0; i < length; ++i) out_.push_back(out_[from + i]);
        }
    }

    BitReader in_;
    std::size_t maxBytes_;
    std::string out_;
};

}  // namespace

std::string DeflateRaw(std::string_view data) {
    std::string out;
    BitWriter bits(out);
    Matcher matcher(data);
    Block block;
    std::size_t pos = 0;
    bool wrote = false;
    while (pos < data.size()) {
        Matcher::Match m = matcher.Find(pos);
        matcher.Insert(pos);
        if (m.length >= kMinMatch && m.length < Matcher::kLazyEnough) {
            // A longer match one byte on is worth a literal here.
            if (matcher.Find(pos + 1).length > m.length) m = {};
        }
        if (m.length >= kMinMatch) {
            block.symbols.push_back(
                {static_cast<std::uint16_t>(m.length), static_cast<std::uint16_t>(m.distance)});
            for (std::size_t k = 1; k < m.length; ++k) matcher.Insert(pos + k);
            pos += m.length;
        } else {
            block.symbols.push_back({static_cast<unsigned char>(data[pos]), 0});
            ++pos;
        }
        if (block.symbols.size() >= kDeflateBlockSymbols) {
            block.end = pos;
            WriteBlock(bits, data, block, pos == data.size());
            wrote = pos == data.size();
            block = Block{};
            block.begin = pos;
        }
    }
    if (!wrote) {
        block.end = data.size();
        WriteBlock(bits, data, block, true);
    }
    bits.AlignToByte();
    return out;
}

Result<std::string> InflateRaw(std::string_view stream, std::size_t maxBytes) {
    return Inflater(stream, maxBytes).Run();
}

std::uint32_t Adler32(std::string_view data) {
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = 1, b = 0;
    for (char c : data) {
        a = (a + static_cast<unsigned char>(c)) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

std::string ZlibCompress(std::string_view data) {
    // CMF: deflate with a 32 KiB window; FLG: no dictionary, the check bits make the pair a
    // multiple of 31.
    std::string out = "\x78\x9C";
    out += DeflateRaw(data);
    const std::uint32_t check = Adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((check >> shift) & 0xFF));
    }
    return out;
}

}  // namespace ty
