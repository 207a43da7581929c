// The film-strip knob: which frame a value shows (linear in the value, skew or not), that the
// strip's leftover rows never show, and that the look-and-feel draws nothing for a knob without
// a strip or for any slider that is not a film-strip knob.

#include "editor/ComponentSnapshot.h"
#include "editor/LookAndFeel_Vexmoor.h"
#include "editor/TextureSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace
{
constexpr int frameWidth = 5;
constexpr int frameHeight = 3;
const juce::Colour leftoverColour { 0xffff00ff };

// Every frame a solid colour whose red channel is the frame number; rows below the last whole
// frame are magenta, so a wrong frame or a leftover row shows in the rendered colour.
juce::Image numberedStrip (int leftoverRows)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * TextureSlider::framesPerStrip + leftoverRows, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < TextureSlider::framesPerStrip; ++frame)
    {
        g.setColour (juce::Colour ((juce::uint8) frame, (juce::uint8) (255 - frame), (juce::uint8) 0x40));
        g.fillRect (0, frame * frameHeight, frameWidth, frameHeight);
    }

    g.setColour (leftoverColour);
    g.fillRect (0, frameHeight * TextureSlider::framesPerStrip, frameWidth, leftoverRows);
    return strip;
}

struct RotaryKnob
{
    explicit RotaryKnob (juce::Slider& s)
        : slider (s)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 90, 0);
        slider.setSize (frameWidth, frameHeight);
        slider.setLookAndFeel (&lookAndFeel);
    }

    ~RotaryKnob() { slider.setLookAndFeel (nullptr); }

    juce::Slider& slider;
    LookAndFeel_Vexmoor lookAndFeel;
};

constexpr double noSkew = std::numeric_limits<double>::quiet_NaN();

struct FrameCase
{
    const char* knob;
    double minimum, maximum, interval, skewMidPoint, value;
    int leftoverRows;
    int expectedFrame;
};

const FrameCase frameCases[] = {
    { "Mix 50", 0.0, 100.0, 0.1, noSkew, 50.0, 0, 45 },
    { "Mix minimum", 0.0, 100.0, 0.1, noSkew, 0.0, 0, 0 },
    { "Mix maximum", 0.0, 100.0, 0.1, noSkew, 100.0, 0, 90 },
    { "Mix 0.1 % below the maximum", 0.0, 100.0, 0.1, noSkew, 99.9, 0, 89 },
    { "Trigger level -20, skewed about -20", -45.0, 0.0, 0.1, -20.0, -20.0, 0, 50 },
    { "Trigger level -10, skewed about -20", -45.0, 0.0, 0.1, -20.0, -10.0, 0, 70 },
    { "Size Beats 7", 0.0, 12.0, 1.0, noSkew, 7.0, 0, 52 },
    { "Size Beats maximum", 0.0, 12.0, 1.0, noSkew, 12.0, 0, 90 },
    { "Size Beats just below the maximum", 0.0, 12.0, 1.0, noSkew, 11.0, 0, 82 },
    { "Size maximum on a strip with leftover rows", 0.0, 1.0, 0.001, noSkew, 1.0, 2, 90 },
};

void PrintTo (const FrameCase& c, std::ostream* os)
{
    *os << c.knob;
}

class KnobFrame : public testing::TestWithParam<FrameCase>
{
};

TEST_P (KnobFrame, FrameFollowsTheValueLinearly)
{
    const auto& c = GetParam();
    TextureSlider knob;
    RotaryKnob rotary (knob);
    knob.setRange (c.minimum, c.maximum, c.interval);

    if (! std::isnan (c.skewMidPoint))
        knob.setSkewFactorFromMidPoint (c.skewMidPoint);

    knob.setValue (c.value, juce::dontSendNotification);
    knob.setFilmStrip (numberedStrip (c.leftoverRows));

    const auto shown = uniformColour (snapshotOf (knob));
    ASSERT_TRUE (shown.has_value()) << "the knob shows more than one frame";
    EXPECT_NE (*shown, leftoverColour);
    EXPECT_EQ (shown->getRed(), c.expectedFrame);
    EXPECT_EQ (TextureSlider::frameIndexFor (knob.getValue(), c.minimum, c.maximum, TextureSlider::framesPerStrip),
               c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobFrame, testing::ValuesIn (frameCases), [] (const auto& info) {
    return juce::String (info.param.knob)
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        .toStdString();
});

TEST (KnobFrame, ANewRangeMovesTheFrameButKeepsTheStrip)
{
    TextureSlider knob;
    RotaryKnob rotary (knob);
    const auto strip = numberedStrip (0);
    knob.setFilmStrip (strip);
    knob.setRange (0.0, 100.0, 0.1);
    knob.setValue (50.0, juce::dontSendNotification);

    knob.setRange (0.0, 200.0, 0.1);

    EXPECT_TRUE (knob.getFilmStrip() == strip);
    EXPECT_EQ (uniformColour (snapshotOf (knob))->getRed(), 22);
}

TEST (KnobFrame, DegenerateRangesShowTheFirstFrame)
{
    EXPECT_EQ (TextureSlider::frameIndexFor (5.0, 5.0, 5.0, 91), 0);
    EXPECT_EQ (TextureSlider::frameIndexFor (std::nan (""), 0.0, 1.0, 91), 0);
    EXPECT_EQ (TextureSlider::frameIndexFor (0.5, 0.0, 1.0, 0), 0);
    EXPECT_EQ (TextureSlider::frameIndexFor (7.0, 0.0, 1.0, 91), 90);
}

TEST (FilmStrip, SharesTheImageAndCutsItIntoNinetyOneFrames)
{
    struct Case
    {
        int width, height, frameHeight;
    };

    for (const auto& c :
         { Case { 123, 11102, 122 }, Case { 50, 4550, 50 }, Case { 41, 3731, 41 }, Case { 10, 200, 2 } })
    {
        const juce::Image strip (juce::Image::ARGB, c.width, c.height, true);
        TextureSlider knob;
        knob.setFilmStrip (strip);

        EXPECT_TRUE (knob.getFilmStrip() == strip) << "the strip was copied";
        EXPECT_EQ (knob.getFrameCount(), 91);
        EXPECT_EQ (knob.getFrameWidth(), c.width);
        EXPECT_EQ (knob.getFrameHeight(), c.frameHeight);
    }
}

// What the look-and-feel must leave blank: a knob without a strip, and any other slider.
TEST (LookAndFeelVexmoor, DrawsNothingButFilmStripKnobs)
{
    TextureSlider neverGivenAStrip;
    TextureSlider givenANullStrip;
    givenANullStrip.setFilmStrip ({});
    juce::Slider plain;

    for (auto* slider :
         { static_cast<juce::Slider*> (&neverGivenAStrip), static_cast<juce::Slider*> (&givenANullStrip), &plain })
    {
        RotaryKnob rotary (*slider);
        slider->setSize (60, 60);
        slider->setRange (0.0, 1.0);
        slider->setValue (0.7, juce::dontSendNotification);

        const auto shown = uniformColour (snapshotOf (*slider));
        ASSERT_TRUE (shown.has_value());
        EXPECT_TRUE (shown->isTransparent());
    }

    // The same plain slider is visible with the base look-and-feel, so a blank picture above
    // means the override drew nothing, not that nothing could be seen.
    juce::LookAndFeel_V3 base;
    plain.setLookAndFeel (&base);
    EXPECT_FALSE (uniformColour (snapshotOf (plain)).has_value());
    plain.setLookAndFeel (nullptr);
}
} // namespace
