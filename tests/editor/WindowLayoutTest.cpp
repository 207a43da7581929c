// The real editor against the window's layout, at every window scale: every control sits at its
// bounds and takes clicks exactly up to the edges of its hit area, both scaled as the whole window
// is. Probing the corners catches a rectangle given to the wrong control, an area that is off by a
// pixel, a neighbour stacked over a control, and a part of the window left at another scale.

#include "WindowLayout.h"
#include "editor/UlvaneAudioProcessorEditor.h"
#include "screen/LayoutRectangle.h"
#include "tests/editor/WindowScales.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
struct Placement
{
    const char* name;
    juce::Component& control;
    windowLayout::Rect bounds;
    windowLayout::Rect hit;
    // The mode the control is checked in: the button that selects it.
    const juce::Button* mode;
};

// A knob takes clicks wherever its component is.
windowLayout::Control wholly (windowLayout::Rect bounds)
{
    return { bounds, bounds };
}

std::vector<Placement> placementsOf (UlvaneAudioProcessorEditor& e)
{
    namespace layout = windowLayout;
    const auto* ms = &e.millisecondModeButton;
    const auto placement = [] (const char* name, juce::Component& control, layout::Control area,
                               const juce::Button* mode) {
        return Placement { name, control, area.bounds, area.hit, mode };
    };

    return {
        placement ("All", e.triggerAllButton, layout::triggerAll, ms),
        placement ("Alternating", e.triggerAlternatingButton, layout::triggerAlternating, ms),
        placement ("Random", e.triggerRandomButton, layout::triggerRandom, ms),
        placement ("Millisecond", e.millisecondModeButton, layout::millisecondMode, ms),
        placement ("Beat", e.beatModeButton, layout::beatMode, ms),
        placement ("Level", e.levelModeButton, layout::levelMode, ms),
        // The Max Size keys are covered in Beat mode.
        placement ("Small", e.smallSizeButton, layout::smallSize, ms),
        placement ("Medium", e.mediumSizeButton, layout::mediumSize, ms),
        placement ("Large", e.largeSizeButton, layout::largeSize, ms),
        placement ("Time Align", e.timeAlignSwitch, layout::timeAlign, ms),
        placement ("Stuck", e.stuckButton, layout::stuck, ms),
        placement ("Help", e.helpButton, layout::help, ms),
        placement ("Size", e.sizeKnob, wholly (layout::sizeKnob), ms),
        placement ("Size in beats", e.sizeBeatsKnob, wholly (layout::sizeKnob), &e.beatModeButton),
        placement ("Trigger level", e.triggerLevelKnob, wholly (layout::triggerLevelKnob), ms),
        placement ("Mix", e.mixKnob, wholly (layout::mixKnob), ms),
    };
}

// Where a click can reach the control at all: the framework asks a component only inside its
// bounds, and the window ends where it ends.
juce::Rectangle<int> reachable (const Placement& p, const juce::Component& window)
{
    return toRectangle (p.hit).getIntersection (toRectangle (p.bounds)).getIntersection (window.getLocalBounds());
}

std::array<juce::Point<int>, 4> cornersInside (juce::Rectangle<int> r)
{
    return { { r.getTopLeft(),
               { r.getRight() - 1, r.getY() },
               { r.getX(), r.getBottom() - 1 },
               r.getBottomRight() - juce::Point<int> (1, 1) } };
}

// The two neighbours of each inside corner across the area's edges.
std::vector<juce::Point<int>> neighboursOutside (juce::Rectangle<int> r)
{
    std::vector<juce::Point<int>> points;
    for (const auto corner : cornersInside (r))
    {
        points.push_back (corner.withX (corner.x == r.getX() ? r.getX() - 1 : r.getRight()));
        points.push_back (corner.withY (corner.y == r.getY() ? r.getY() - 1 : r.getBottom()));
    }
    return points;
}

class WindowLayout : public testing::TestWithParam<WindowScaleCase>
{
protected:
    void SetUp() override
    {
        editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));
        // Hit testing only looks into visible components; no window on the desktop is needed.
        editor->setVisible (true);
        GetParam().applyTo (*editor);
        frame = std::make_unique<HostFrame> (*editor);
    }

    void TearDown() override
    {
        frame.reset();
        editor.reset();
    }

    // Who a click at a 1x panel point lands on, clicked where the host window shows that point.
    const juce::Component* clickedAt (juce::Point<int> point) const
    {
        return frame->getComponentAt (scaledPoint (point, GetParam().scale()));
    }

    void showMode (juce::Button& modeButton)
    {
        modeButton.setToggleState (true, juce::sendNotification);
        editor->timerCallback();
    }

    // Of the controls shown in the mode, the one stacked highest whose reachable area holds the
    // point: who the layout and the stacking order say a click there belongs to.
    const juce::Component* expectedAt (juce::Point<int> point, const juce::Button* mode) const
    {
        const juce::Component* owner = nullptr;
        for (const auto& p : placements)
            if (p.mode == mode && reachable (p, *editor).contains (point)
                && (owner == nullptr
                    || editor->getIndexOfChildComponent (&p.control) > editor->getIndexOfChildComponent (owner)))
                owner = &p.control;
        return owner;
    }

    UlvaneAudioProcessor processor;
    std::unique_ptr<UlvaneAudioProcessorEditor> editor;
    std::unique_ptr<HostFrame> frame;
    std::vector<Placement> placements;
};

TEST_P (WindowLayout, TheHostWindowTakesTheScaledSize)
{
    EXPECT_EQ (frame->getWidth(), GetParam().width);
    EXPECT_EQ (frame->getHeight(), GetParam().height);
    EXPECT_FLOAT_EQ (editor->getWindowScale(), GetParam().scale());

    // Inside, the window keeps its 1x layout whatever the scale.
    EXPECT_EQ (editor->getWidth(), windowLayout::windowWidth);
    EXPECT_EQ (editor->getHeight(), windowLayout::windowHeight);
}

TEST_P (WindowLayout, EveryControlSitsAtItsBounds)
{
    placements = placementsOf (*editor);

    for (const auto& p : placements)
    {
        EXPECT_EQ (p.control.getBounds(), toRectangle (p.bounds)) << p.name;
        EXPECT_EQ (frame->areaOf (p.control), scaledArea (toRectangle (p.bounds), GetParam().scale())) << p.name;
    }

    const std::pair<const char*, juce::Component*> sheets[] { { "screen", &editor->videoScreen },
                                                              { "help sheet", &editor->helpOverlay } };
    for (const auto& [name, sheet] : sheets)
        EXPECT_EQ (frame->areaOf (*sheet), scaledArea (sheet->getBounds(), GetParam().scale())) << name;
    EXPECT_EQ (frame->areaOf (editor->helpOverlay), frame->getLocalBounds());
}

TEST_P (WindowLayout, ClicksReachEachControlUpToTheCornersOfItsHitArea)
{
    placements = placementsOf (*editor);

    for (auto* mode : { &editor->millisecondModeButton, &editor->beatModeButton })
    {
        showMode (*mode);

        for (const auto& p : placements)
        {
            if (p.mode != mode)
                continue;

            const auto area = reachable (p, *editor);
            ASSERT_FALSE (area.isEmpty()) << p.name;

            for (const auto corner : cornersInside (area))
                EXPECT_EQ (clickedAt (corner), expectedAt (corner, mode)) << p.name << " at " << corner.toString();

            for (const auto outside : neighboursOutside (area))
                EXPECT_NE (clickedAt (outside), &p.control) << p.name << " at " << outside.toString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AtEveryScale, WindowLayout, testing::ValuesIn (windowScaleCases), namedByPrintTo);
} // namespace
