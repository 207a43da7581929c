#include "editor/TimeReadout.h"

#include <BinaryData.h>

TimeReadout::TimeReadout()
    : readoutStrip (juce::ImageCache::getFromMemory (BinaryData::readout_png, BinaryData::readout_pngSize))
{}

void TimeReadout::paint (juce::Graphics& g)
{
    g.drawImage (readoutStrip, 0, 0, cellWidth, cellHeight, 0, cellIndex * cellHeight, cellWidth, cellHeight);
}
