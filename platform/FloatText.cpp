#include "platform/FloatText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "platform/Compat.h"

namespace ty {

namespace {

// ---- Writing: Ulf Adams' Ryu for 32-bit floats ----
//
// The decimal interval of the values that round to the float is scaled by a power of
// five held in 64 bits, and digits are dropped while the interval still holds a
// number with fewer of them. The tables are computed at compile time.

__extension__ typedef unsigned __int128 Uint128;

constexpr int kPow5InverseBits = 59;
constexpr int kPow5Bits = 61;

// The bit length of 5^e (1 for e = 0).
constexpr int Pow5Bits(int e) {
    return static_cast<int>(((static_cast<std::uint32_t>(e) * 1217359u) >> 19) + 1);
}
// floor(log10(2^e)) and floor(log10(5^e)), for the exponents a float has.
constexpr std::uint32_t Log10Pow2(int e) {
    return (static_cast<std::uint32_t>(e) * 78913u) >> 18;
}
constexpr std::uint32_t Log10Pow5(int e) {
    return (static_cast<std::uint32_t>(e) * 732923u) >> 20;
}

struct Pow5Tables {
    // floor(2^(bits(5^q) - 1 + 59) / 5^q) + 1, for q <= 30.
    std::uint64_t inverse[31];
    // 5^i with its top bit at bit 60, for i <= 47.
    std::uint64_t power[48];
};

constexpr Pow5Tables MakePow5Tables() {
    Pow5Tables t{};
    Uint128 p = 1;
    for (int i = 0; i < 48; ++i) {
        const int shift = Pow5Bits(i) - kPow5Bits;
        t.power[i] = static_cast<std::uint64_t>(shift >= 0 ? p >> shift : p << -shift);
        if (i < 31) {
            const int k = Pow5Bits(i) - 1 + kPow5InverseBits;
            // 2^128 does not fit; 5^i (i > 0) does not divide it, so 2^128 - 1 has the
            // same quotient.
            const Uint128 numerator = k >= 128 ? ~Uint128{0} : Uint128{1} << k;
            t.inverse[i] = static_cast<std::uint64_t>(numerator / p) + 1;
        }
        p *= 5;
    }
    return t;
}

constexpr Pow5Tables kPow5 = MakePow5Tables();

std::uint32_t MulShift(std::uint32_t m, std::uint64_t factor, int shift) {
    const std::uint64_t low = static_cast<std::uint64_t>(m) * static_cast<std::uint32_t>(factor);
    const std::uint64_t high = static_cast<std::uint64_t>(m) * (factor >> 32);
    return static_cast<std::uint32_t>(((low >> 32) + high) >> (shift - 32));
}

int Pow5Factor(std::uint32_t value) {
    int count = 0;
    while (value % 5 == 0) {
        value /= 5;
        ++count;
    }
    return count;
}

bool MultipleOfPow5(std::uint32_t value, std::uint32_t p) {
    return static_cast<std::uint32_t>(Pow5Factor(value)) >= p;
}

bool MultipleOfPow2(std::uint32_t value, std::uint32_t p) {
    return (value & ((1u << p) - 1)) == 0;
}

struct Decimal {
    std::uint32_t digits;  // the significant digits, as an integer
    int exponent;          // value = digits * 10^exponent
};

// The shortest decimal of a finite, non-zero float (its magnitude).
Decimal ShortestDecimal(std::uint32_t mantissa, std::uint32_t biasedExponent) {
    constexpr int kMantissaBits = 23;
    constexpr int kBias = 127;
    int e2;
    std::uint32_t m2;
    if (biasedExponent == 0) {
        e2 = 1 - kBias - kMantissaBits - 2;
        m2 = mantissa;
    } else {
        e2 = static_cast<int>(biasedExponent) - kBias - kMantissaBits - 2;
        m2 = (1u << kMantissaBits) | mantissa;
    }
    const bool acceptBounds = (m2 & 1) == 0;

    // The value and its interval, times four: mv = 4 m2, the bounds halfway to the
    // neighbours (the lower one nearer when m2 starts a binade).
    const std::uint32_t mv = 4 * m2;
    const std::uint32_t mp = 4 * m2 + 2;
    const std::uint32_t mmShift = (mantissa != 0 || biasedExponent <= 1) ? 1 : 0;
    const std::uint32_t mm = 4 * m2 - 1 - mmShift;

    std::uint32_t vr, vp, vm;
    int e10;
    bool vmIsTrailingZeros = false;
    bool vrIsTrailingZeros = false;
    std::uint32_t lastRemovedDigit = 0;
    if (e2 >= 0) {
        const std::uint32_t q = Log10Pow2(e2);
        e10 = static_cast<int>(q);
        const int k = kPow5InverseBits + Pow5Bits(static_cast<int>(q)) - 1;
        const int i = -e2 + static_cast<int>(q) + k;
        vr = MulShift(mv, kPow5.inverse[q], i);
        vp = MulShift(mp, kPow5.inverse[q], i);
        vm = MulShift(mm, kPow5.inverse[q], i);
        if (q != 0 && (vp - 1) / 10 <= vm / 10) {
            // One removed digit is needed for the rounding even when no loop runs.
            const int l = kPow5InverseBits + Pow5Bits(static_cast<int>(q - 1)) - 1;
            lastRemovedDigit =
                MulShift(mv, kPow5.inverse[q - 1], -e2 + static_cast<int>(q) - 1 + l) % 10;
        }
        if (q <= 9) {
            // At most one of mp, mv and mm is a multiple of 5.
            if (mv % 5 == 0) {
                vrIsTrailingZeros = MultipleOfPow5(mv, q);
            } else if (acceptBounds) {
                vmIsTrailingZeros = MultipleOfPow5(mm, q);
            } else {
                vp -= MultipleOfPow5(mp, q) ? 1 : 0;
            }
        }
    } else {
        const std::uint32_t q = Log10Pow5(-e2);
        e10 = static_cast<int>(q) + e2;
        const int i = -e2 - static_cast<int>(q);
        const int k = Pow5Bits(i) - kPow5Bits;
        int j = static_cast<int>(q) - k;
        vr = MulShift(mv, kPow5.power[i], j);
        vp = MulShift(mp, kPow5.power[i], j);
        vm = MulShift(mm, kPow5.power[i], j);
        if (q != 0 && (vp - 1) / 10 <= vm / 10) {
            j = static_cast<int>(q) - 1 - (Pow5Bits(i + 1) - kPow5Bits);
            lastRemovedDigit = MulShift(mv, kPow5.power[i + 1], j) % 10;
        }
        if (q <= 1) {
            // mv = 4 m2 has at least two trailing zero bits; mm has one when mmShift is 1;
            // mp = mv + 2 always has one.
            vrIsTrailingZeros = true;
            if (acceptBounds) {
                vmIsTrailingZeros = mmShift == 1;
            } else {
                --vp;
            }
        } else if (q < 31) {
            vrIsTrailingZeros = MultipleOfPow2(mv, q - 1);
        }
    }

    int removed = 0;
    std::uint32_t output;
    if (vmIsTrailingZeros || vrIsTrailingZeros) {
        // The rare case: an exact bound or value needs the trailing zeros tracked.
        while (vp / 10 > vm / 10) {
            vmIsTrailingZeros &= vm % 10 == 0;
            vrIsTrailingZeros &= lastRemovedDigit == 0;
            lastRemovedDigit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
        if (vmIsTrailingZeros) {
            while (vm % 10 == 0) {
                vrIsTrailingZeros &= lastRemovedDigit == 0;
                lastRemovedDigit = vr % 10;
                vr /= 10;
                vp /= 10;
                vm /= 10;
                ++removed;
            }
        }
        // Exactly ...50000 rounds to even.
        if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) lastRemovedDigit = 4;
        output =
            vr + (((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5)
                      ? 1
                      : 0);
    } else {
        while (vp / 10 > vm / 10) {
            lastRemovedDigit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
        output = vr + ((vr == vm || lastRemovedDigit >= 5) ? 1 : 0);
    }
    return {output, e10 + removed};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DecimalLength(std::uint64_t v) {
    int length = 1;
    while (v >= 10) {
        v /= 10;
        ++length;
    }
    return length;
}

// Writes the `length` digits of v ending just before `end`.
void WriteDigits(char* end, std::uint64_t v, int length) {
    while (length >= 2) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
        length -= 2;
    }
    if (length == 1) end[-1] = static_cast<char>('0' + v);
}

std::to_chars_result Copy(char* first, char* last, const char* text) {
    const std::size_t n = std::strlen(text);
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): to_chars writes no terminator
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

// ---- Reading ----

template <typename T>
struct FloatFormat;

template <>
struct FloatFormat<float> {
    using Bits = std::uint32_t;
    static constexpr int kMantissaBits = 23;
    static constexpr int kBias = 127;
    // Significant digits kept exactly: enough to tell any decimal from every midpoint
    // between two floats (those have at most 113), the rest only counts as non-zero.
    static constexpr int kMaxDigits = 125;
    // A number of at least 10^39 overflows; one below 10^-46 rounds to zero.
    static constexpr int kOverflowPow10 = 39;
    static constexpr int kZeroPow10 = -46;
    // Room for the exact comparisons of such numbers with a midpoint, in 32-bit limbs.
    static constexpr int kLimbs = 20;
};

template <>
struct FloatFormat<double> {
    using Bits = std::uint64_t;
    static constexpr int kMantissaBits = 52;
    static constexpr int kBias = 1023;
    static constexpr int kMaxDigits = 780;  // double midpoints have at most 767
    static constexpr int kOverflowPow10 = 309;
    static constexpr int kZeroPow10 = -324;
    static constexpr int kLimbs = 96;
};

// A non-negative integer of up to N 32-bit limbs, least significant first. An operation
// whose result would not fit sets `overflow` (the sizes above make that impossible).
template <int N>
struct BigInt {
    std::uint32_t limb[N] = {};
    int size = 0;
    bool overflow = false;

    void MulAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb[i]) * factor + carry;
            limb[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0) Push(static_cast<std::uint32_t>(carry));
    }

    void Push(std::uint32_t v) {
        if (size == N) {
            overflow = true;
            return;
        }
        limb[size++] = v;
    }

    void MulPow5(std::int64_t e) {
        constexpr std::uint32_t kPow5_13 = 1220703125;  // 5^13, the largest in 32 bits
        for (; e >= 13; e -= 13) MulAdd(kPow5_13, 0);
        std::uint32_t rest = 1;
        for (; e > 0; --e) rest *= 5;
        MulAdd(rest, 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (size == 0 || bits == 0) return;
        const std::int64_t words = bits / 32;
        const int shift = static_cast<int>(bits % 32);
        if (size + words + 1 > N) {
            overflow = true;
            return;
        }
        const int w = static_cast<int>(words);
        if (shift != 0) {
            limb[size + w] = 0;
            for (int i = size - 1; i >= 0; --i) {
                limb[i + w + 1] |= limb[i] >> (32 - shift);
                limb[i + w] = limb[i] << shift;
            }
        } else {
            for (int i = size - 1; i >= 0; --i) limb[i + w] = limb[i];
        }
        for (int i = 0; i < w; ++i) limb[i] = 0;
        size += w + (shift != 0 ? 1 : 0);
        while (size > 0 && limb[size - 1] == 0) --size;
    }

    static BigInt FromU64(std::uint64_t v) {
        BigInt b;
        while (v != 0) {
            b.Push(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
        return b;
    }

    // this * v, for v < 2^64.
    BigInt TimesU64(std::uint64_t v) const {
        BigInt low = *this;
        low.MulAdd(static_cast<std::uint32_t>(v), 0);
        BigInt high = *this;
        high.MulAdd(static_cast<std::uint32_t>(v >> 32), 0);
        high.ShiftLeft(32);
        // low += high
        std::uint64_t carry = 0;
        const int n = std::max(low.size, high.size);
        for (int i = 0; i < n; ++i) {
            const std::uint64_t a = i < low.size ? low.limb[i] : 0;
            const std::uint64_t b = i < high.size ? high.limb[i] : 0;
            const std::uint64_t s = a + b + carry;
            if (i < low.size) {
                low.limb[i] = static_cast<std::uint32_t>(s);
            } else {
                low.Push(static_cast<std::uint32_t>(s));
            }
            carry = s >> 32;
        }
        if (carry != 0) low.Push(static_cast<std::uint32_t>(carry));
        low.overflow = low.overflow || high.overflow;
        return low;
    }

    friend int Compare(const BigInt& a, const BigInt& b) {
        if (a.size != b.size) return a.size < b.size ? -1 : 1;
        for (int i = a.size - 1; i >= 0; --i) {
            if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
        }
        return 0;
    }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when [p, last) starts with `word` (lower case), in any case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++p) {
        if (p == last || Lower(*p) != *word) return false;
    }
    return true;
}

constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// m * 10^e in double arithmetic, a few units in the last place off at most.
double ScaleApproximately(std::uint64_t m, std::int64_t e) {
    double d = static_cast<double>(m);
    for (; e > 22; e -= 22) d *= 1e22;
    for (; e < -22; e += 22) d /= 1e22;
    return e < 0 ? d / kExactPow10[-e] : d * kExactPow10[e];
}

// The decimal number N * 10^E with its significant digits kept as text.
template <typename T>
struct DecimalNumber {
    using F = FloatFormat<T>;
    std::uint8_t digits[F::kMaxDigits + 1];
    int count = 0;
    std::int64_t exponent = 0;

    // The integer of the first min(count, 19) digits; `dropped` is how many more follow.
    std::uint64_t Leading(int& dropped) const {
        const int n = count < 19 ? count : 19;
        std::uint64_t m = 0;
        for (int i = 0; i < n; ++i) m = m * 10 + digits[i];
        dropped = count - n;
        return m;
    }
};

template <typename T>
class ExactRounding {
public:
    using F = FloatFormat<T>;
    using Bits = typename F::Bits;
    using Big = BigInt<F::kLimbs>;

    explicit ExactRounding(const DecimalNumber<T>& number) : exponent_(number.exponent) {
        int i = 0;
        while (i < number.count) {
            std::uint32_t chunk = 0, scale = 1;
            for (int k = 0; k < 9 && i < number.count; ++k, ++i) {
                chunk = chunk * 10 + number.digits[i];
                scale *= 10;
            }
            digits_.MulAdd(scale, chunk);
        }
        if (exponent_ >= 0) {
            digits_.MulPow5(exponent_);
        } else {
            pow5_ = Big::FromU64(1);
            pow5_.MulPow5(-exponent_);
        }
    }

    // Moves the candidate (the bits of a finite, non-negative value near the number) to
    // the correctly rounded one; the bits of infinity when it overflows.
    Bits Round(Bits candidate) const {
        constexpr int kExponentBits = static_cast<int>(sizeof(T)) * 8 - 1 - F::kMantissaBits;
        constexpr Bits kInfinity = ((Bits{1} << kExponentBits) - 1) << F::kMantissaBits;
        // Ties go to the even bit pattern.
        const auto odd = [](Bits b) { return (b & 1) != 0; };
        Bits b = candidate;
        for (;;) {
            const int above = CompareWithMidpoint(b);
            if (above > 0 || (above == 0 && odd(b))) {
                if (++b == kInfinity) return b;
                continue;
            }
            if (b == 0) return b;
            const int below = CompareWithMidpoint(b - 1);
            if (below < 0 || (below == 0 && odd(b))) {
                --b;
                continue;
            }
            return b;
        }
    }

private:
    // The sign of number - (the midpoint between the values of bits b and b + 1).
    int CompareWithMidpoint(Bits b) const {
        std::uint64_t m1, m2;
        int q1, q2;
        Decode(b, m1, q1);
        Decode(b + 1, m2, q2);
        const int q = q1 < q2 ? q1 : q2;
        const std::uint64_t k = (m1 << (q1 - q)) + (m2 << (q2 - q));
        // number = digits * 2^E (times 5^E folded into digits when E >= 0);
        // midpoint = k * 2^(q - 1) (times 5^-E on this side when E < 0).
        Big left = digits_;
        Big right = exponent_ >= 0 ? Big::FromU64(k) : pow5_.TimesU64(k);
        const std::int64_t leftShift = exponent_ - (q - 1);
        if (leftShift > 0) {
            left.ShiftLeft(leftShift);
        } else {
            right.ShiftLeft(-leftShift);
        }
        if (left.overflow || right.overflow) return 0;
        return Compare(left, right);
    }

    // value(bits) = m * 2^q; the bits of infinity decode as the power of two after the
    // largest value.
    static void Decode(Bits bits, std::uint64_t& m, int& q) {
        const Bits mantissa = bits & ((Bits{1} << F::kMantissaBits) - 1);
        const int biased = static_cast<int>(bits >> F::kMantissaBits);
        if (biased == 0) {
            m = mantissa;
            q = 1 - F::kBias - F::kMantissaBits;
        } else {
            m = mantissa | (Bits{1} << F::kMantissaBits);
            q = biased - F::kBias - F::kMantissaBits;
        }
    }

    Big digits_;
    Big pow5_;
    std::int64_t exponent_;
};

template <typename T>
T FromBits(typename FloatFormat<T>::Bits bits) {
    return BitCast<T>(bits);
}

template <typename T>
std::from_chars_result ParseFloat(const char* first, const char* last, T& value) {
    using F = FloatFormat<T>;
    using Bits = typename F::Bits;
    constexpr Bits kSign = Bits{1} << (sizeof(T) * 8 - 1);
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const Bits sign = negative ? kSign : 0;

    if (p != last && (Lower(*p) == 'i' || Lower(*p) == 'n')) {
        if (StartsWithWord(p, last, "inf")) {
            p += StartsWithWord(p + 3, last, "inity") ? 8 : 3;
            value = FromBits<T>(sign | BitCast<Bits>(std::numeric_limits<T>::infinity()));
            return {p, std::errc()};
        }
        if (StartsWithWord(p, last, "nan")) {
            p += 3;
            if (p != last && *p == '(') {
                const char* q = p + 1;
                while (q != last &&
                       (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_'))
                    ++q;
                if (q != last && *q == ')') p = q + 1;
            }
            value = FromBits<T>(sign | BitCast<Bits>(std::numeric_limits<T>::quiet_NaN()));
            return {p, std::errc()};
        }
        return {first, std::errc::invalid_argument};
    }

    DecimalNumber<T> number;
    bool sticky = false;  // a non-zero digit beyond the kept ones
    bool anyDigit = false;
    for (; p != last && IsDigit(*p); ++p) {
        anyDigit = true;
        if (number.count == 0 && *p == '0') continue;
        if (number.count < F::kMaxDigits) {
            number.digits[number.count++] = static_cast<std::uint8_t>(*p - '0');
        } else {
            ++number.exponent;
            sticky = sticky || *p != '0';
        }
    }
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        const char* q = fraction;
        for (; q != last && IsDigit(*q); ++q) {
            if (number.count == 0 && *q == '0') {
                --number.exponent;
                continue;
            }
            if (number.count < F::kMaxDigits) {
                number.digits[number.count++] = static_cast<std::uint8_t>(*q - '0');
                --number.exponent;
            } else {
                sticky = sticky || *q != '0';
            }
        }
        anyDigit = anyDigit || q != fraction;
        if (anyDigit) p = q;
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (p != last && Lower(*p) == 'e') {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (q != last && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
        if (q != last && IsDigit(*q)) {
            std::int64_t written = 0;
            for (; q != last && IsDigit(*q); ++q) {
                if (written < 100'000'000) written = written * 10 + (*q - '0');
            }
            number.exponent += negativeExponent ? -written : written;
            p = q;
        }
    }

    if (number.count == 0) {
        value = FromBits<T>(sign);
        return {p, std::errc()};
    }
    if (!sticky) {
        while (number.digits[number.count - 1] == 0) {
            --number.count;
            ++number.exponent;
        }
    }
    const std::int64_t magnitude = number.count + number.exponent;  // 10^(magnitude-1) <= |x|
    if (magnitude - 1 >= F::kOverflowPow10 || magnitude <= F::kZeroPow10)
        return {p, std::errc::result_out_of_range};
    if (sticky) {
        // One more non-zero digit stands for all the dropped ones: no midpoint has that
        // many digits, so every comparison comes out the same.
        number.digits[number.count++] = 1;
        --number.exponent;
    }

    int dropped = 0;
    const std::uint64_t leading = number.Leading(dropped);
    Bits bits = 0;
    bool exact = false;
    if (dropped == 0 && number.exponent >= -22 && number.exponent <= 22 &&
        leading <= (std::uint64_t{1} << 53)) {
        // One correctly rounded double operation on exact operands.
        const double d = ScaleApproximately(leading, number.exponent);
        if constexpr (std::is_same_v<T, double>) {
            bits = BitCast<Bits>(d);
            exact = true;
        } else {
            // Rounding the double again is right unless it lies exactly on a midpoint
            // between two floats (all of which are doubles).
            const float f = static_cast<float>(d);
            bits = BitCast<Bits>(f);
            const double back = static_cast<double>(f);
            if (f != 0 && f != std::numeric_limits<float>::infinity()) {
                const float other = BitCast<float>(d > back ? bits + 1 : bits - 1);
                exact = back == d || (back + static_cast<double>(other)) * 0.5 != d;
            }
        }
    }
    if (!exact) {
        T candidate;
        if constexpr (std::is_same_v<T, double>) {
            candidate = ScaleApproximately(leading, number.exponent + dropped);
        } else {
            candidate = static_cast<float>(ScaleApproximately(leading, number.exponent + dropped));
        }
        if (candidate == std::numeric_limits<T>::infinity())
            candidate = std::numeric_limits<T>::max();
        const ExactRounding<T> rounding(number);
        bits = rounding.Round(BitCast<Bits>(candidate));
    }
    const T magnitudeValue = FromBits<T>(bits);
    if (magnitudeValue == 0 || magnitudeValue == std::numeric_limits<T>::infinity())
        return {p, std::errc::result_out_of_range};
    value = FromBits<T>(bits | sign);
    return {p, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float value) noexcept {
    const std::uint32_t bits = BitCast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t biasedExponent = (bits >> 23) & 0xFF;
    const std::uint32_t mantissa = bits & 0x7FFFFF;
    if (biasedExponent == 0xFF) {
        if (mantissa != 0) return Copy(first, last, negative ? "-nan" : "nan");
        return Copy(first, last, negative ? "-inf" : "inf");
    }
    if (biasedExponent == 0 && mantissa == 0) return Copy(first, last, negative ? "-0" : "0");

    const Decimal d = ShortestDecimal(mantissa, biasedExponent);
    const int length = DecimalLength(d.digits);
    const int scientificExponent = d.exponent + length - 1;
    const int exponentDigits = scientificExponent >= 100 || scientificExponent <= -100 ? 3 : 2;
    const int scientificLength = length + (length > 1 ? 1 : 0) + 2 + exponentDigits;
    int fixedLength;
    if (d.exponent >= 0) {
        fixedLength = length + d.exponent;
    } else if (length + d.exponent > 0) {
        fixedLength = length + 1;
    } else {
        fixedLength = 2 - d.exponent;
    }
    const bool fixed = fixedLength <= scientificLength;
    const int total = (negative ? 1 : 0) + (fixed ? fixedLength : scientificLength);
    if (last - first < total) return {last, std::errc::value_too_large};

    char* out = first;
    if (negative) *out++ = '-';
    if (fixed && d.exponent >= 0) {
        // A whole number: its exact digits (as printf's "%.0f"), which may go past the
        // shortest ones. It is below 10^14, so it fits in 64 bits.
        const int e2 = static_cast<int>(biasedExponent) - 150;
        const std::uint64_t m2 = (1u << 23) | mantissa;
        const std::uint64_t whole = e2 >= 0 ? m2 << e2 : m2 >> -e2;
        WriteDigits(out + fixedLength, whole, fixedLength);
        return {out + fixedLength, std::errc()};
    }
    if (fixed) {
        const int wholeDigits = length + d.exponent;
        if (wholeDigits > 0) {
            // Digits with the point among them.
            char digits[10];
            WriteDigits(digits + length, d.digits, length);
            std::memcpy(out, digits, static_cast<std::size_t>(wholeDigits));
            out[wholeDigits] = '.';
            std::memcpy(out + wholeDigits + 1, digits + wholeDigits,
                        static_cast<std::size_t>(length - wholeDigits));
        } else {
            out[0] = '0';
            out[1] = '.';
            std::memset(out + 2, '0', static_cast<std::size_t>(-wholeDigits));
            WriteDigits(out + fixedLength, d.digits, length);
        }
        return {out + fixedLength, std::errc()};
    }
    // d.ddde+XX
    char digits[10];
    WriteDigits(digits + length, d.digits, length);
    *out++ = digits[0];
    if (length > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, static_cast<std::size_t>(length - 1));
        out += length - 1;
    }
    *out++ = 'e';
    *out++ = scientificExponent < 0 ? '-' : '+';
    const int e = scientificExponent < 0 ? -scientificExponent : scientificExponent;
    WriteDigits(out + exponentDigits, static_cast<std::uint64_t>(e), exponentDigits);
    return {out + exponentDigits, std::errc()};
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) noexcept {
    return ParseFloat(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) noexcept {
    return ParseFloat(first, last, value);
}

}  // namespace ty
