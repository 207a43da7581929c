/*
 * Shows one cell of a vertical strip, chosen by an index that setCell stores and paint reads.
 */
#include "editor/TimeReadout.h"

#include "WindowPictureTable.h"

TimeReadout::TimeReadout()
    : readoutStrip (windowPictureTable::timeReadout)
{}

void TimeReadout::setCell (int newCellIndex)
{
    if (newCellIndex == cellIndex)
        return;
    cellIndex = newCellIndex;
    repaint();
}

void TimeReadout::paint (juce::Graphics& g)
{
    // Cell 7 starts at y = 7 * 16 = 112.
    readoutStrip.draw (g, { cellWidth, cellHeight }, { 0, cellIndex * cellHeight, cellWidth, cellHeight });
}
