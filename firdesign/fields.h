// Number fields of the listing and the response file. All are right-justified
// in their width, carry a minus sign for negative values and none for positive
// ones, and are filled with asterisks when the value does not fit.
#pragma once

#include <cstdint>
#include <string>

namespace firdesign {

// Integer field of w columns: 16 in 3 columns is " 16".
std::string int_field(int32_t v, int w);

// Fixed field of w columns with d decimals and no zero before the point when
// the integer part is 0: 0.25 in (14, 7) is six blanks and ".2500000".
std::string fixed_field(double v, int w, int d);

// Exponent field of w columns with d digits, the mantissa in [.1, 1) with no
// zero before the point, then E, the exponent's sign and two digits:
// -0.0123456789 in (15, 8) is a blank and "-.12345679E-01"; 0 is ".00000000E+00".
std::string exp_field(double v, int w, int d);

// One line of the response file without its line end: a blank and the tap in
// 15 columns. Taps of magnitude 1 up to 10 000 000 (after rounding to 7
// significant digits) in fixed form with 6 decimals, digits past the seventh
// written as 0 ("1.500000", "12.345680"); all others, 0 included, as
// "-2.500000E-01", one digit before the point.
std::string tap_line(float v);

// One line of the response file of a double-precision design: a blank and
// the tap with 17 significant digits, which read back as the very double,
// in 24 columns: "-2.1999294123456789E-03"; asterisks when not finite.
std::string long_tap_line(double v);

}  // namespace firdesign
