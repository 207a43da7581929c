#pragma once

#include "pictures/WindowPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small read-out under the big knob. It shows one 65 x 16 cell of the read-out strip:
// 0 blank, 1-6 garbled, 7-19 the thirteen note values (note-value choice index + 7). The editor
// picks the cell on every tick and repaints; an index outside the strip shows nothing.
class TimeReadout : public juce::Component
{
public:
    static constexpr int cellWidth = 65;
    static constexpr int cellHeight = 16;
    static constexpr int firstNoteValueCell = 7;

    TimeReadout();

    // Stores the cell only; the caller repaints.
    // Shows cell `newCellIndex`, repainting only when it is another.
    void setCell (int newCellIndex);
    int getCell() const noexcept { return cellIndex; }

    void paint (juce::Graphics& g) override;

private:
    WindowPicture readoutStrip;
    int cellIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeReadout)
};
