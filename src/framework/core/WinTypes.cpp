/*
 * Scales an integer by a fraction, working on unsigned magnitudes and putting the sign back last.
 */
#include "framework/core/WinTypes.h"

#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long num = static_cast<long long>(a) * b;
    long long den = c;
    const bool negative = (num < 0) != (den < 0);
    unsigned long long n = num < 0 ? 0ULL - static_cast<unsigned long long>(num) : static_cast<unsigned long long>(num);
    unsigned long long d = den < 0 ? 0ULL - static_cast<unsigned long long>(den) : static_cast<unsigned long long>(den);
    // Half the divisor is added to round: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    unsigned long long q = (n + d / 2) / d;
    // The negative range reaches one further than the positive.
    if (q > static_cast<unsigned long long>(std::numeric_limits<int>::max()) + (negative ? 1ULL : 0ULL))
        return -1;
    return negative ? static_cast<int>(0LL - static_cast<long long>(q)) : static_cast<int>(q);
}
