// The window scaled as a host or the user asks (under Xvfb in the test suite), inside a host
// window of its own on the desktop: mouse events at the host window's pixels reach the controls
// drawn there, and knob drags count panel pixels.

#include "WindowFixture.h"
#include "tests/editor/WindowScales.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
void sendClick (juce::Component& window, juce::Point<int> position)
{
    sendMouse (window, position, {});
    sendMouse (window, position, juce::ModifierKeys::leftButtonModifier);
    sendMouse (window, position, {});
}

class ScaledWindowHost : public testing::Test
{
protected:
    void open (const WindowScaleCase& scale)
    {
        frame.reset();
        editor.reset();
        processor = std::make_unique<UlvaneAudioProcessor>();
        editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor->createEditor()));
        scale.applyTo (*editor);
        frame = std::make_unique<HostFrame> (*editor);
        frame->addToDesktop (0);
        editor->timerCallback();
        current = scale;
    }

    void TearDown() override
    {
        frame.reset();
        editor.reset();
    }

    juce::Point<int> at (juce::Point<int> panelPoint) const { return scaledPoint (panelPoint, current.scale()); }

    // Drags the Size knob up by a distance in 1x panel pixels, in single-pixel steps of the host window.
    void dragSizeKnobUp (int panelPixels)
    {
        const auto start = at (sizeKnobCentre);
        const auto end = at (sizeKnobCentre.translated (0, -panelPixels));
        sendMouse (*frame, start, {});
        for (auto y = start.y; y >= end.y; --y)
            sendMouse (*frame, { start.x, y }, juce::ModifierKeys::leftButtonModifier);
        sendMouse (*frame, end, {});
    }

    std::unique_ptr<UlvaneAudioProcessor> processor;
    std::unique_ptr<UlvaneAudioProcessorEditor> editor;
    std::unique_ptr<HostFrame> frame;
    WindowScaleCase current {};
};

class ScaledEditorWindow : public ScaledWindowHost, public testing::WithParamInterface<WindowScaleCase>
{
protected:
    void SetUp() override { open (GetParam()); }
};

TEST_P (ScaledEditorWindow, ClicksAtTheScaledPlacesReachTheirControls)
{
    ASSERT_EQ (frame->getPeer()->getBounds().getWidth(), GetParam().width);
    ASSERT_EQ (frame->getPeer()->getBounds().getHeight(), GetParam().height);

    for (const auto& c : radioClicks)
    {
        sendClick (*frame, at (c.point));
        editor->timerCallback();
        EXPECT_EQ (choiceIndex (*processor, c.parameter), c.index) << c.name;
    }

    sendClick (*frame, at (timeAlignPoint));
    EXPECT_TRUE (processor->timeAlignParam->get());
    sendClick (*frame, at (helpKey));
    EXPECT_TRUE (processor->showHelp);
}

INSTANTIATE_TEST_SUITE_P (AtEveryScale, ScaledEditorWindow, testing::ValuesIn (windowScaleCases), namedByPrintTo);

// A drag over the same stretch of the panel turns a knob as far at any scale, however many
// screen pixels that stretch covers.
TEST_F (ScaledWindowHost, KnobDragDistanceIsCountedInPanelPixels)
{
    std::vector<float> sizes;
    for (const auto& scale : windowScaleCases)
    {
        open (scale);
        sendClick (*frame, at (millisecondPlate));
        editor->timerCallback();
        dragSizeKnobUp (60);
        sizes.push_back (processor->sizeParam->get());
    }

    EXPECT_GT (sizes.front(), 0.2f) << "the drag must move the knob for the comparison to mean anything";
    for (size_t i = 1; i < sizes.size(); ++i)
        EXPECT_NEAR (sizes[i], sizes.front(), 0.005f) << windowScaleCases[i].name;
}
} // namespace
