#pragma once

#include <cmath>
#include <cstring>
#include <vector>

namespace enginetest
{
// Identical bits, or NaN in both: which NaN an operation returns when several are involved depends
// on operand order, which the language leaves to the compiler.
inline bool sameSample (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0 || (std::isnan (a) && std::isnan (b));
}

// Index of the first sample that differs, or -1 when every sample is the same.
inline int firstDifference (const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (! sameSample (a[i], b[i]))
            return i;

    return -1;
}

inline int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() != b.size() ? 0 : firstDifference (a.data(), b.data(), (int) a.size());
}
} // namespace enginetest
