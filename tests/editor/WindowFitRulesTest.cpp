// The arithmetic that keeps the window on the screen: the size of the panel at a scale, whether it
// fits a work area with a frame around it, the largest scale that does, and where a window is
// moved to lie on the screen.

#include "editor/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Rectangle<int> panel { 593, 610 };

TEST (WindowFitRules, ScaledSizeRoundsOutAsTheEditorsTransformDoes)
{
    EXPECT_EQ (WindowFit::scaledSize (panel, 1.0f), juce::Rectangle<int> (593, 610));
    EXPECT_EQ (WindowFit::scaledSize (panel, 1.25f), juce::Rectangle<int> (742, 763));
    EXPECT_EQ (WindowFit::scaledSize (panel, 2.0f), juce::Rectangle<int> (1186, 1220));

    juce::Component component;
    component.setSize (593, 610);
    for (const auto scale : { 1.1f, 1.25f, 1.5f, 1.7704918f, 1.875f, 2.0f })
    {
        component.setTransform (juce::AffineTransform::scale (scale));
        EXPECT_EQ (WindowFit::scaledSize (panel, scale), component.getBoundsInParent().withZeroOrigin()) << scale;
    }
}

TEST (WindowFitRules, FitsCountsTheFrame)
{
    const juce::Rectangle<int> fullHd { 0, 0, 1920, 1080 };
    EXPECT_TRUE (WindowFit::fits (panel, 1.75f, {}, fullHd));
    EXPECT_FALSE (WindowFit::fits (panel, 2.0f, {}, fullHd));
    EXPECT_FALSE (WindowFit::fits (panel, 1.75f, { 2, 58 }, fullHd)) << "1068 + 58 is more than 1080";
    EXPECT_TRUE (WindowFit::fits (panel, 1.5f, { 2, 58 }, fullHd));
    EXPECT_TRUE (WindowFit::fits (panel, 1.0f, {}, { 100, 200, 593, 610 })) << "exactly the area";
    EXPECT_FALSE (WindowFit::fits (panel, 1.0f, { 0, 1 }, { 100, 200, 593, 610 }));
}

TEST (WindowFitRules, LargestScaleIsTheLastThatFits)
{
    struct Case
    {
        juce::Rectangle<int> area;
        juce::Point<int> frame;
        juce::Rectangle<int> size;
    };

    const Case cases[] {
        { { 1920, 1080 }, {}, { 1050, 1080 } },       { { 1366, 768 }, {}, { 747, 768 } },
        { { 1920, 1080 }, { 2, 58 }, { 994, 1022 } }, { { 1366, 768 }, { 2, 58 }, { 691, 710 } },
        { { 1200, 4000 }, {}, { 1200, 1235 } },       { { 593, 610 }, {}, { 593, 610 } },
    };

    for (const auto& c : cases)
    {
        const auto scale = WindowFit::largestScale (panel, c.frame, c.area);
        EXPECT_TRUE (WindowFit::fits (panel, scale, c.frame, c.area)) << c.area.toString();
        EXPECT_FALSE (WindowFit::fits (panel, std::nextafter (scale, 4.0f) + 0.001f, c.frame, c.area))
            << c.area.toString();
        EXPECT_EQ (WindowFit::scaledSize (panel, scale), c.size) << c.area.toString();
    }

    EXPECT_EQ (WindowFit::largestScale (panel, { 0, 700 }, { 1920, 600 }), 0.0f) << "no room at all";
    EXPECT_EQ (WindowFit::largestScale ({}, {}, { 1920, 1080 }), 0.0f);
}

TEST (WindowFitRules, KeptInsideMovesWithoutResizing)
{
    const juce::Rectangle<int> area { 0, 30, 1920, 1050 };

    // Inside already: untouched.
    EXPECT_EQ (WindowFit::keptInside ({ 10, 40, 600, 600 }, area), juce::Rectangle<int> (10, 40, 600, 600));
    // Above and left of the area, and past its bottom right corner.
    EXPECT_EQ (WindowFit::keptInside ({ -50, -99, 600, 600 }, area), juce::Rectangle<int> (0, 30, 600, 600));
    EXPECT_EQ (WindowFit::keptInside ({ 1800, 900, 600, 600 }, area), juce::Rectangle<int> (1320, 480, 600, 600));
    // Larger than the area: the top left corner (the title bar) stays on it.
    EXPECT_EQ (WindowFit::keptInside ({ 300, -99, 2000, 1278 }, area), juce::Rectangle<int> (0, 30, 2000, 1278));
}
} // namespace
