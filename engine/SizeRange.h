#pragma once

#include <algorithm>

// A segment length range in seconds for one "Max Size" choice, and the one conversion between the
// "Size" proportion and the length it stands for: the parameter's text, the engines' segment length,
// the help overlay and the renderer all go through it, so they can never disagree by a rounding.
struct SizeRange
{
    float start;
    float end;

    // Single precision throughout: the width and the span are defined as float products.
    float width() const { return end - start; }
    float spanAt (float proportion) const { return proportion * width(); }
    float secondsAt (float proportion) const { return start + spanAt (proportion); }

    // The span and the start are each taken to samples in double precision before they are added,
    // so a length is not the float seconds times the rate (that would round once more).
    int samplesAt (float proportion, double sampleRate) const
    {
        return (int) ((double) spanAt (proportion) * sampleRate + (double) start * sampleRate);
    }

    // Kept within 0…1; a NaN stays NaN. Computed in the precision of the seconds given, over the
    // single-precision width.
    template <typename Real>
    Real proportionAt (Real seconds) const
    {
        return std::clamp ((seconds - (Real) start) / (Real) width(), Real (0), Real (1));
    }
};
