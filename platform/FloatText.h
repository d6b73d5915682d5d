#pragma once
// Floating-point text that does not lean on the standard library: the shortest text
// of a float that reads back as the same float, and the reading of a decimal number
// into a float or a double. Both give exactly what std::to_chars and std::from_chars
// give (libstdc++'s, the reference), byte for byte and bit for bit, so text written
// by a build whose standard library lacks them (libc++ 13) is the same text.
// platform/Compat.h picks these or the standard ones.

#include <charconv>

namespace ty {

// As std::to_chars(first, last, value): the fewest significant digits that read back
// as `value` (of those, the nearest to it), in fixed notation when that is no longer
// than scientific notation ("0.001", "16777216", "123456792": a whole number shows
// its exact digits), else in scientific notation with at least two exponent digits
// ("1e-04", "1.5e+10"); "-0", "inf", "-inf", "nan", "-nan". Nothing is terminated.
// Returns the end of the text, or {last, value_too_large} when it does not fit.
std::to_chars_result FloatToChars(char* first, char* last, float value) noexcept;

// As std::from_chars(first, last, value) (chars_format::general): an optional '-',
// then decimal digits with an optional point and an optional exponent ("e-7"), or
// "inf", "infinity", "nan", "nan(...)" in any case; no leading space or '+'. The
// result is correctly rounded (to nearest, ties to even) however many digits there
// are. ptr ends the longest such prefix. A number that rounds to zero or infinity
// gives result_out_of_range, no number gives invalid_argument; value is set only on
// success.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) noexcept;
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) noexcept;

}  // namespace ty
