#pragma once

#include "WindowLayout.h"

#include <juce_graphics/juce_graphics.h>

// The generated layout is plain C++ so the generator needs to know nothing of JUCE.
inline juce::Rectangle<int> toRectangle (const windowLayout::Rect& r)
{
    return { r.x, r.y, r.w, r.h };
}
