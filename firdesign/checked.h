// Bounds-checked 1-based arrays and checked division: an index beyond a bound
// or a division by zero is a run-time stop, never a stray access or an Inf.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "stop.h"

namespace firdesign {

[[noreturn]] inline void index_stop(int32_t index, int32_t bound)
{
    run_time_stop("array index " + std::to_string(index) + " is outside 1.." +
                  std::to_string(bound));
}

// N cells addressed 1..N, as the algorithm descriptions count.
template <typename T, int32_t N>
struct Vec {
    T cell[N];

    T& operator[](int32_t i)
    {
        if (i < 1 || i > N) index_stop(i, N);
        return cell[i - 1];
    }
    const T& operator[](int32_t i) const
    {
        if (i < 1 || i > N) index_stop(i, N);
        return cell[i - 1];
    }
};

// The exchange's arithmetic under --double: quadruple precision (113-bit
// significand) where the compiler has it, else long double. Barycentric sums
// over 65 abscissae clustered in narrow bands cancel far beyond what double
// precision carries.
#if defined(__SIZEOF_FLOAT128__)
using Wide = __float128;
#else
using Wide = long double;
#endif

// num / den in T, 64-bit float unless asked; what names the operation for
// the stop message.
template <typename T = double>
T checked_div(std::type_identity_t<T> num, std::type_identity_t<T> den, const char* what)
{
    if (den == T(0)) run_time_stop(std::string("division by zero in ") + what);
    return num / den;
}

// Rounds an expression evaluated in 64-bit float to the 32-bit variable it is
// stored in.
inline float f32(double v) { return static_cast<float>(v); }

}  // namespace firdesign
