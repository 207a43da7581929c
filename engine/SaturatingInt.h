#pragma once

#include <climits>

// Float-to-int conversion that is defined for every input (a plain cast is undefined out of range):
// NaN gives 0 and values beyond the int range give its nearest end. In range it truncates like a cast.
inline int saturatingInt (double x)
{
    if (x != x)
        return 0;

    if (x <= (double) INT_MIN)
        return INT_MIN;

    return x < (double) INT_MAX ? (int) x : INT_MAX;
}
