#pragma once

#include "editor/ClickableArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An image button that is hit inside a fixed rectangle of its parent instead of wherever its
// picture is opaque. Until the rectangle is set it takes no clicks at all.
class ZorbImageButton : public juce::ImageButton
{
public:
    explicit ZorbImageButton (const juce::String& name = {});

    // The rectangle is in the parent's coordinates.
    void setClickableArea (int x, int y, int width, int height);

    bool hitTest (int x, int y) override;

private:
    ClickableArea clickableArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorbImageButton)
};
