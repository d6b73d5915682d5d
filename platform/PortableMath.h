// The elementary functions physics depends on, computed the same way on every build.
//
// The C libraries round sinf, cosf, acosf and atan2f differently in the last place (glibc
// on the desktop, musl in the browser), and a long chain of dominoes carries such a
// difference until the two builds fall differently. These functions use nothing but
// IEEE 754 addition, subtraction, multiplication, division, square root and exact bit
// manipulation, which every conforming target rounds alike, so each input gives the same
// bits everywhere. They evaluate in double and round once to float at the end: the float
// results are within one ulp of the true value, nearly always the nearest float.
//
// Bullet's own maths is routed here too (scripts/build-bullet patches btScalar.h), so
// the engine and the game's placement use the same functions. The file must stay
// compilable as C++11 and must not depend on the rest of the engine: Bullet is compiled
// with it. Builds compile everything with -ffp-contract=off (no fused multiply-add),
// which the exactness of these formulas depends on.
//
// The sine and cosine reduce their argument exactly up to |x| = 2^20 pi/2 (about 1.6e6),
// far beyond what physics turns through; past it they lose precision (past 1e9 the
// reduction starts with fmod, exact by definition), but stay identical across builds.

#ifndef TY_PLATFORM_PORTABLE_MATH_H
#define TY_PLATFORM_PORTABLE_MATH_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ty {
namespace portable {

namespace detail {

inline std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
inline double FromBits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
inline bool IsNaN(double x) {
    return x != x;
}
inline bool IsInf(double x) {
    return x - x != x - x && !IsNaN(x);
}
inline bool SignBit(double x) {
    return (Bits(x) >> 63) != 0;
}
inline double Abs(double x) {
    return FromBits(Bits(x) & ~(std::uint64_t{1} << 63));
}

// x rounded to the nearest integer (ties to even), for |x| < 2^51: adding and
// subtracting 1.5 * 2^52 leaves no bits below the units.
inline double RoundToInteger(double x) {
    const double shifter = 6755399441055744.0;
    double r = x + shifter;
    return r - shifter;
}

// sin and cos on [-pi/4, pi/4] (fdlibm's kernels, without the tail of the reduction).
inline double KernelSin(double x) {
    const double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    double z = x * x;
    double v = z * x;
    double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x + v * (S1 + z * r);
}
inline double KernelCos(double x) {
    const double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    double z = x * x;
    double w = z * z;
    double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * r);
}

// x = n * pi/2 + r with |r| <= about pi/4; returns r and sets the quadrant n mod 4.
inline double ReduceHalfPi(double x, int& quadrant) {
    const double invPio2 = 6.36619772367581382433e-01;
    const double pio2Hi = 1.57079632673412561417e+00;  // the first 33 bits of pi/2
    const double pio2Lo = 6.07710050650619224932e-11;  // pi/2 - pio2Hi
    if (Abs(x) > 1e9) x = std::fmod(x, 6.28318530717958647692);
    double n = RoundToInteger(x * invPio2);
    double r = (x - n * pio2Hi) - n * pio2Lo;
    long long whole = static_cast<long long>(n);
    quadrant = static_cast<int>(whole & 3);
    return r;
}

// atan on the whole line (fdlibm's s_atan.c).
inline double Atan(double x) {
    const double atanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                             9.82793723247329054082e-01, 1.57079632679489655800e+00};
    const double atanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                             1.39033110312309984516e-17, 6.12323399573676603587e-17};
    const double aT[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    if (IsNaN(x)) return x;
    bool negative = SignBit(x);
    double a = Abs(x);
    if (a >= 7.378697629483821e19) {  // 2^66: atan is pi/2 to the last bit
        double z = atanHi[3] + atanLo[3];
        return negative ? -z : z;
    }
    int id;
    if (a < 0.4375) {
        if (a < 7.450580596923828e-09) return x;  // 2^-27
        id = -1;
        a = x;
    } else if (a < 1.1875) {
        if (a < 0.6875) {
            id = 0;
            a = (2.0 * a - 1.0) / (2.0 + a);
        } else {
            id = 1;
            a = (a - 1.0) / (a + 1.0);
        }
    } else if (a < 2.4375) {
        id = 2;
        a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        id = 3;
        a = -1.0 / a;
    }
    double z = a * a;
    double w = z * z;
    double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0) return a - a * (s1 + s2);
    z = atanHi[id] - ((a * (s1 + s2) - atanLo[id]) - a);
    return negative ? -z : z;
}

}  // namespace detail

inline double Sin(double x) {
    if (detail::IsNaN(x) || detail::IsInf(x)) return x - x;
    if (detail::Abs(x) < 7.450580596923828e-09) return x;  // 2^-27; keeps the sign of zero
    int q;
    double r = detail::ReduceHalfPi(x, q);
    switch (q) {
        case 0:
            return detail::KernelSin(r);
        case 1:
            return detail::KernelCos(r);
        case 2:
            return -detail::KernelSin(r);
        default:
            return -detail::KernelCos(r);
    }
}

inline double Cos(double x) {
    if (detail::IsNaN(x) || detail::IsInf(x)) return x - x;
    int q;
    double r = detail::ReduceHalfPi(x, q);
    switch (q) {
        case 0:
            return detail::KernelCos(r);
        case 1:
            return -detail::KernelSin(r);
        case 2:
            return -detail::KernelCos(r);
        default:
            return detail::KernelSin(r);
    }
}

inline double Tan(double x) {
    return Sin(x) / Cos(x);
}

inline double Atan(double x) {
    return detail::Atan(x);
}

// atan2 with C99's treatment of zeros, infinities and NaN.
inline double Atan2(double y, double x) {
    const double pi = 3.1415926535897931160e+00, piLo = 1.2246467991473531772e-16;
    const double halfPi = 1.5707963267948965580e+00, quarterPi = 7.8539816339744827900e-01;
    if (detail::IsNaN(x) || detail::IsNaN(y)) return x + y;
    bool yNegative = detail::SignBit(y);
    bool xNegative = detail::SignBit(x);
    double z;
    if (y == 0) {
        if (!xNegative) return y;
        return yNegative ? -pi : pi;
    }
    if (x == 0) return yNegative ? -halfPi : halfPi;
    if (detail::IsInf(x)) {
        if (detail::IsInf(y))
            z = xNegative ? 3.0 * quarterPi : quarterPi;
        else
            z = xNegative ? pi : 0.0;
        return yNegative ? -z : z;
    }
    if (detail::IsInf(y)) return yNegative ? -halfPi : halfPi;
    double ratio = detail::Abs(y / x);
    if (xNegative && ratio < 1e-60)
        z = 0.0;  // pi - tiny is pi
    else
        z = detail::Atan(ratio);
    if (!xNegative) return yNegative ? -z : z;
    z = pi - (z - piLo);
    return yNegative ? -z : z;
}

inline double Asin(double x) {
    if (!(detail::Abs(x) <= 1.0)) return (x - x) / (x - x);
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

inline double Acos(double x) {
    if (!(detail::Abs(x) <= 1.0)) return (x - x) / (x - x);
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

// e^x (fdlibm's e_exp.c), for the range of double.
inline double Exp(double x) {
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double invLn2 = 1.44269504088896338700e+00;
    const double P1 = 1.66666666666666019037e-01, P2 = -2.77777777770155933842e-03,
                 P3 = 6.61375632143793436117e-05, P4 = -1.65339022054652515390e-06,
                 P5 = 4.13813679705723846039e-08;
    if (detail::IsNaN(x)) return x;
    if (x > 709.782712893383973096) return HUGE_VAL;
    if (x < -745.13321910194110842) return 0.0;
    if (detail::Abs(x) < 3.725290298461914e-09) return 1.0 + x;  // 2^-28
    double k = detail::RoundToInteger(x * invLn2);
    double hi = x - k * ln2Hi;
    double lo = k * ln2Lo;
    double r = hi - lo;
    double t = r * r;
    double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    // y * 2^k, in two factors where 2^k alone would leave the normal range.
    long long e = static_cast<long long>(k);
    if (e > 1000) {
        y *= detail::FromBits(static_cast<std::uint64_t>(1023 + 1000) << 52);
        e -= 1000;
    } else if (e < -1000) {
        y *= detail::FromBits(static_cast<std::uint64_t>(1023 - 1000) << 52);
        e += 1000;
    }
    return y * detail::FromBits(static_cast<std::uint64_t>(1023 + e) << 52);
}

// The natural logarithm (fdlibm's e_log.c).
inline double Log(double x) {
    const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
    const double Lg1 = 6.666666666666735130e-01, Lg2 = 3.999999999940941908e-01,
                 Lg3 = 2.857142874366239149e-01, Lg4 = 2.222219843214978396e-01,
                 Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01,
                 Lg7 = 1.479819860511658591e-01;
    if (detail::IsNaN(x)) return x;
    if (x < 0) return (x - x) / (x - x);
    if (x == 0) return -HUGE_VAL;
    if (detail::IsInf(x)) return x;
    int k = 0;
    if (x < 2.2250738585072014e-308) {  // subnormal: scale into the normal range
        x *= 18014398509481984.0;       // 2^54
        k = -54;
    }
    std::uint64_t b = detail::Bits(x);
    k += static_cast<int>(b >> 52) - 1023;
    double m = detail::FromBits((b & ((std::uint64_t{1} << 52) - 1)) |
                                (std::uint64_t{1023} << 52));  // in [1, 2)
    if (m > 1.41421356237309504880) {
        m *= 0.5;
        k += 1;
    }
    double f = m - 1.0;
    double s = f / (2.0 + f);
    double dk = static_cast<double>(k);
    double z = s * s;
    double w = z * z;
    double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    double R = t2 + t1;
    double hfsq = 0.5 * f * f;
    return dk * ln2Hi - ((hfsq - (s * (hfsq + R) + dk * ln2Lo)) - f);
}

namespace detail {

// 0 when y is not an integer, 1 for an odd integer, 2 for an even one.
inline int IntegerKind(double y) {
    if (IsInf(y) || IsNaN(y)) return 0;
    double a = Abs(y);
    if (a >= 9007199254740992.0) return 2;  // 2^53: every double is even
    long long whole = static_cast<long long>(a);
    if (static_cast<double>(whole) != a) return 0;
    return (whole & 1) ? 1 : 2;
}

}  // namespace detail

// x^y with C99's special cases; e^(y log|x|) in double, which is exact to well inside
// a float's precision.
inline double Pow(double x, double y) {
    if (y == 0) return 1.0;
    if (x == 1.0) return 1.0;
    if (detail::IsNaN(x) || detail::IsNaN(y)) return x + y;
    int kind = detail::IntegerKind(y);
    double a = detail::Abs(x);
    if (detail::IsInf(y)) {
        if (a == 1.0) return 1.0;
        bool grows = (a > 1.0) == (y > 0);
        return grows ? HUGE_VAL : 0.0;
    }
    bool negate = detail::SignBit(x) && kind == 1;
    if (x == 0 || detail::IsInf(x)) {
        bool large = (x == 0) == (y < 0);
        double r = large ? HUGE_VAL : 0.0;
        return negate ? -r : r;
    }
    if (x < 0 && kind == 0) return (x - x) / (x - x);
    double t = y * Log(a);
    double r = Exp(t);
    return negate ? -r : r;
}

// The float forms: the double result rounded once.
inline float Sinf(float x) {
    return static_cast<float>(Sin(x));
}
inline float Cosf(float x) {
    return static_cast<float>(Cos(x));
}
inline float Tanf(float x) {
    return static_cast<float>(Tan(x));
}
inline float Asinf(float x) {
    return static_cast<float>(Asin(x));
}
inline float Acosf(float x) {
    return static_cast<float>(Acos(x));
}
inline float Atanf(float x) {
    return static_cast<float>(Atan(x));
}
inline float Atan2f(float y, float x) {
    return static_cast<float>(Atan2(y, x));
}
inline float Expf(float x) {
    return static_cast<float>(Exp(x));
}
inline float Logf(float x) {
    return static_cast<float>(Log(x));
}
inline float Powf(float x, float y) {
    return static_cast<float>(Pow(x, y));
}

}  // namespace portable
}  // namespace ty

#endif  // TY_PLATFORM_PORTABLE_MATH_H
