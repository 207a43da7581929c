// The read-out shows exactly one 65 x 16 cell of its strip, unscaled, and nothing for a cell
// outside the strip.

#include "editor/ComponentSnapshot.h"
#include "editor/TimeReadout.h"
#include "pictures/WindowPictures.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
TEST (TimeReadout, ShowsTheRowsOfItsCell)
{
    const auto strip = WindowPictures::decoded (BinaryData::readout_png, BinaryData::readout_pngSize);
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 65, 320));

    // blank, garbled, the never-chosen garbled cell, 1/16 triplet, 1/4, one bar
    for (const int cell : { 0, 3, 6, 7, 14, 19 })
    {
        TimeReadout readout;
        readout.setSize (65, 16);
        readout.setCell (cell);

        EXPECT_TRUE (samePixels (snapshotOf (readout), { 0, 0, 65, 16 }, strip, { 0, cell * 16 })) << "cell " << cell;
    }
}

TEST (TimeReadout, ACellOutsideTheStripShowsNothing)
{
    for (const int cell : { -1, 20, 1000 })
    {
        TimeReadout readout;
        readout.setSize (65, 16);
        readout.setCell (cell);

        const auto shown = uniformColour (snapshotOf (readout));
        ASSERT_TRUE (shown.has_value()) << "cell " << cell;
        EXPECT_TRUE (shown->isTransparent()) << "cell " << cell;
    }
}
} // namespace
