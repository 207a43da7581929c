#include "editor/TimeReadout.h"

#include <BinaryData.h>

TimeReadout::TimeReadout()
    : readoutStrip (BinaryData::readout_png, BinaryData::readout_pngSize)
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
    readoutStrip.draw (g, { cellWidth, cellHeight }, { 0, cellIndex * cellHeight, cellWidth, cellHeight });
}
