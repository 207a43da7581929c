#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// A value that moves toward its target by a fixed fraction of the remaining distance per step.
// Used in single precision for delay times and the mix amount, in double for playback rates.
template <typename T>
struct OnePoleSmoother
{
    static_assert (std::is_floating_point_v<T>, "OnePoleSmoother needs a floating-point type");

    T current = 0, coefficient = 1, target = 0;
    bool snapOnNextTarget = true;

    void setSmoothingTime (int samples)
    {
        // The single-precision form rounds the count to float first, exactly as callers holding a float would.
        const double count = std::is_same_v<T, float> ? (double) (float) samples : (double) samples;
        coefficient = samples > 0 ? (T) (1.0 - std::exp (-1.0 / count)) : (T) 1;
    }

    void setTarget (T v)
    {
        target = v;

        if (snapOnNextTarget)
            current = v;
    }

    T getNextValue()
    {
        snapOnNextTarget = false;

        if (current == target)
            return current;

        const T previous = current;
        T next = (target - current) * coefficient + current;

        // Subnormals are flushed explicitly: the host's floating-point mode is not ours to change.
        if (isSubnormal (next))
            next = 0;

        // A step that no longer moves the value would hover one rounding step short of the target forever.
        if (next == previous)
            next = target;

        current = next;
        return next;
    }

    void snapToTarget()
    {
        current = target;
        snapOnNextTarget = true;
    }

    bool isSettled() const { return current == target; }

    static bool isSubnormal (T x) { return x != 0 && std::abs (x) < std::numeric_limits<T>::min(); }
};
