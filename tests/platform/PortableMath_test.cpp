#include "platform/PortableMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ty {
namespace {

std::uint32_t Bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// `count` floats evenly over [from, to].
std::vector<float> Sweep(float from, float to, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1));
    }
    return out;
}

struct OneArgument {
    std::string name;
    std::function<float(float)> ours;
    std::function<double(double)> exact;  // the C library's double function
    float from, to;
};

// Evaluated in double and rounded once, each float function gives what glibc's double
// function (correctly rounded in practice) gives rounded to float: the nearest float, to
// the last bit, over the ranges physics and placement use.
TEST(PortableMath, FloatFormsAreTheDoubleResultRoundedOnce) {
    const std::vector<OneArgument> table = {
        {"Sinf", portable::Sinf, [](double x) { return std::sin(x); }, -40.0f, 40.0f},
        {"Cosf", portable::Cosf, [](double x) { return std::cos(x); }, -40.0f, 40.0f},
        {"Tanf", portable::Tanf, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"Asinf", portable::Asinf, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"Acosf", portable::Acosf, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"Atanf", portable::Atanf, [](double x) { return std::atan(x); }, -50.0f, 50.0f},
        {"Expf", portable::Expf, [](double x) { return std::exp(x); }, -80.0f, 80.0f},
        {"Logf", portable::Logf, [](double x) { return std::log(x); }, 1e-6f, 1e4f},
        {"Powf(x, 1/240)", [](float x) { return portable::Powf(x, 1.0f / 240.0f); },
         [](double x) { return std::pow(x, static_cast<double>(1.0f / 240.0f)); }, 0.0f, 1.0f},
        {"Atan2f(y, 0.3)", [](float y) { return portable::Atan2f(y, 0.3f); },
         [](double y) { return std::atan2(y, static_cast<double>(0.3f)); }, -5.0f, 5.0f},
        {"Atan2f(y, -0.7)", [](float y) { return portable::Atan2f(y, -0.7f); },
         [](double y) { return std::atan2(y, static_cast<double>(-0.7f)); }, -5.0f, 5.0f},
    };
    for (const auto& f : table) {
        int wrong = 0;
        for (float x : Sweep(f.from, f.to, 100001)) {
            const float want = static_cast<float>(f.exact(x));
            const float got = f.ours(x);
            if (Bits(got) != Bits(want) && wrong++ < 3) {
                ADD_FAILURE() << f.name << "(" << x << ") = " << got << ", not " << want;
            }
        }
        EXPECT_EQ(wrong, 0) << f.name;
    }
}

struct DoubleFunction {
    std::string name;
    std::function<double(double)> ours, libm;
    double from, to;
    double ulps;  // the most the two may part by
};

// The double forms, which placement along curves uses as they are, within an ulp or two
// of glibc's (asin and acos: atan2 over a square root).
TEST(PortableMath, DoubleFormsAreWithinTwoUlpsOfTheCLibrary) {
    const std::vector<DoubleFunction> table = {
        {"Sin", portable::Sin, [](double x) { return std::sin(x); }, -40, 40, 1},
        {"Cos", portable::Cos, [](double x) { return std::cos(x); }, -40, 40, 1},
        {"Atan", portable::Atan, [](double x) { return std::atan(x); }, -50, 50, 1},
        {"Atan2(y, -0.7)", [](double y) { return portable::Atan2(y, -0.7); },
         [](double y) { return std::atan2(y, -0.7); }, -5, 5, 1},
        {"Asin", portable::Asin, [](double x) { return std::asin(x); }, -1, 1, 2},
        {"Acos", portable::Acos, [](double x) { return std::acos(x); }, -1, 1, 2},
        {"Exp", portable::Exp, [](double x) { return std::exp(x); }, -700, 700, 1},
        {"Log", portable::Log, [](double x) { return std::log(x); }, 1e-300, 1e300, 1},
        {"Pow(x, 1/240)", [](double x) { return portable::Pow(x, 1.0 / 240); },
         [](double x) { return std::pow(x, 1.0 / 240); }, 0, 1, 1},
    };
    for (const auto& f : table) {
        double worst = 0;
        for (int i = 0; i <= 100000; ++i) {
            const double x = f.from + (f.to - f.from) * i / 100000.0;
            const double want = f.libm(x);
            if (want == 0) continue;
            const double ulp = std::nextafter(std::fabs(want), HUGE_VAL) - std::fabs(want);
            worst = std::max(worst, std::fabs(f.ours(x) - want) / ulp);
        }
        EXPECT_LE(worst, f.ulps) << f.name;
    }
}

// Zeros, infinities, NaN and the edges of the domains as C99 (Annex F) has them.
TEST(PortableMath, SpecialValuesAreC99s) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 3.141592653589793, halfPi = pi / 2;
    struct Case {
        const char* what;
        double got, want;
    };
    const std::vector<Case> table = {
        {"atan2(+0, +0)", portable::Atan2(0.0, 0.0), 0.0},
        {"atan2(-0, +0)", portable::Atan2(-0.0, 0.0), -0.0},
        {"atan2(+0, -0)", portable::Atan2(0.0, -0.0), pi},
        {"atan2(-0, -1)", portable::Atan2(-0.0, -1.0), -pi},
        {"atan2(1, 0)", portable::Atan2(1.0, 0.0), halfPi},
        {"atan2(-1, -0)", portable::Atan2(-1.0, -0.0), -halfPi},
        {"atan2(inf, inf)", portable::Atan2(inf, inf), pi / 4},
        {"atan2(-inf, -inf)", portable::Atan2(-inf, -inf), -3 * pi / 4},
        {"atan2(1, -inf)", portable::Atan2(1.0, -inf), pi},
        {"atan2(-1, inf)", portable::Atan2(-1.0, inf), -0.0},
        {"atan2(inf, 5)", portable::Atan2(inf, 5.0), halfPi},
        {"atan2(nan, 1)", portable::Atan2(nan, 1.0), nan},
        {"asin(-1)", portable::Asin(-1.0), -halfPi},
        {"acos(-1)", portable::Acos(-1.0), pi},
        {"acos(1)", portable::Acos(1.0), 0.0},
        {"acos(1.5)", portable::Acos(1.5), nan},
        {"sin(-0)", portable::Sin(-0.0), -0.0},
        {"sin(inf)", portable::Sin(inf), nan},
        {"cos(nan)", portable::Cos(nan), nan},
        {"exp(-inf)", portable::Exp(-inf), 0.0},
        {"exp(inf)", portable::Exp(inf), inf},
        {"exp(800)", portable::Exp(800.0), inf},
        {"expf(1)", portable::Expf(1.0f), static_cast<double>(2.7182817f)},
        {"log(0)", portable::Log(0.0), -inf},
        {"log(-1)", portable::Log(-1.0), nan},
        {"log(inf)", portable::Log(inf), inf},
        {"log(1)", portable::Log(1.0), 0.0},
        {"pow(nan, 0)", portable::Pow(nan, 0.0), 1.0},
        {"pow(1, nan)", portable::Pow(1.0, nan), 1.0},
        {"powf(-2, 3)", portable::Powf(-2.0f, 3.0f), -8.0},
        {"pow(-2, 0.5)", portable::Pow(-2.0, 0.5), nan},
        {"pow(-0, -3)", portable::Pow(-0.0, -3.0), -inf},
        {"pow(+0, -2)", portable::Pow(0.0, -2.0), inf},
        {"pow(-0, 3)", portable::Pow(-0.0, 3.0), -0.0},
        {"pow(-1, inf)", portable::Pow(-1.0, inf), 1.0},
        {"pow(0.5, -inf)", portable::Pow(0.5, -inf), inf},
        {"pow(2, -inf)", portable::Pow(2.0, -inf), 0.0},
        {"pow(-inf, 3)", portable::Pow(-inf, 3.0), -inf},
        {"pow(-inf, -2)", portable::Pow(-inf, -2.0), 0.0},
        {"powf(2, 10)", portable::Powf(2.0f, 10.0f), 1024.0},
        {"powf(9, 0.5)", portable::Powf(9.0f, 0.5f), 3.0},
    };
    for (const auto& c : table) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(c.got, c.want) << c.what;
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign";
        }
    }
}

// Up to 2^20 pi/2 the reduction by pi/2 is exact and large angles keep the precision of
// small ones; beyond it the sine and cosine still lie on the unit circle.
TEST(PortableMath, LargeAnglesStayOnTheUnitCircle) {
    for (double x : {1e3, -7.5e4, 1e6 + 0.25, -1.6e6, 3e8, -1e9, 2.5e12}) {
        const double s = portable::Sin(x), c = portable::Cos(x);
        EXPECT_NEAR(s * s + c * c, 1.0, 1e-12) << x;
        if (std::abs(x) < 1.6e6) {
            EXPECT_NEAR(s, std::sin(x), 1e-15) << x;
            EXPECT_NEAR(c, std::cos(x), 1e-15) << x;
        }
    }
}

}  // namespace
}  // namespace ty
