#pragma once

#include "editor/UlvaneAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <ostream>

// The scales the window is checked at, by where they come from, and the size the host window gets
// for each: the 593 x 610 panel times the scale, rounded up to whole pixels.
struct WindowScaleCase
{
    const char* name;
    float hostScale;
    float userScale;
    int width;
    int height;

    float scale() const { return hostScale * userScale; }

    void applyTo (UlvaneAudioProcessorEditor& editor) const
    {
        editor.setScaleFactor (hostScale);
        editor.setUserScale (userScale);
    }
};

inline void PrintTo (const WindowScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

inline const WindowScaleCase windowScaleCases[] {
    { "100 %", 1.0f, 1.0f, 593, 610 },        { "host 125 %", 1.25f, 1.0f, 742, 763 },
    { "user 150 %", 1.0f, 1.5f, 890, 915 },   { "user 200 %", 1.0f, 2.0f, 1186, 1220 },
    { "host 200 %", 2.0f, 1.0f, 1186, 1220 }, { "host 150 % times user 125 %", 1.5f, 1.25f, 1112, 1144 },
};

// What a plug-in wrapper does with the editor: holds it and takes the size that contains it.
class HostFrame : public juce::Component
{
public:
    explicit HostFrame (juce::Component& editorToHold)
        : editor (editorToHold)
    {
        addAndMakeVisible (editor);
        fit();
        setVisible (true);
    }

    ~HostFrame() override { removeChildComponent (&editor); }

    void childBoundsChanged (juce::Component*) override { fit(); }

    // Where a child of the editor appears in the host window.
    juce::Rectangle<int> areaOf (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()); }

private:
    void fit() { setSize (areaOf (editor).getWidth(), areaOf (editor).getHeight()); }

    juce::Component& editor;
};

// The host-window pixel over which a 1x panel pixel is drawn.
inline juce::Point<int> scaledPoint (juce::Point<int> p, float scale)
{
    return { juce::roundToInt ((float) p.x * scale), juce::roundToInt ((float) p.y * scale) };
}

// A 1x panel rectangle as the host window covers it, out to every partly covered pixel.
inline juce::Rectangle<int> scaledArea (juce::Rectangle<int> r, float scale)
{
    return (r.toFloat() * scale).getSmallestIntegerContainer();
}
