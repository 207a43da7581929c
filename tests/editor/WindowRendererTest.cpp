// The window's renderer writes a screen frame straight from its palette indices wherever the
// framework would set each covered pixel whole, and leaves every other case to the framework: in
// each case the window gets the very pixels the framework's renderer gives, and the frame is
// expanded to RGB only where the framework draws it.

#include "BinaryData.h"
#include "editor/WindowRenderer.h"
#include "pictures/PaletteFrame.h"
#include "screen/VideoScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
constexpr int frameIndex = 7;

struct Case
{
    const char* what;
    int density;
    float scale;
    juce::Point<int> at; // where the frame's top left goes, in the window's units
    std::function<void (juce::Graphics&)> clip;
    juce::RectangleList<int> windowClip; // in the window's pixels, as a window repaints; empty: all of it
    float opacity;
    bool drawnFromIndices;
};

// A window half painted already, with see-through pixels, so that a pixel written where the
// framework writes none shows.
juce::Image paintedWindow()
{
    juce::Image window (juce::Image::ARGB, 700, 1200, true);
    juce::Graphics g (window);
    g.setGradientFill ({ juce::Colour (0x80204060), 0, 0, juce::Colour (0xffe0c0a0), 700, 1200, false });
    g.fillRect (0, 0, 700, 900);
    return window;
}

std::shared_ptr<const PaletteStrip> glitchStrip()
{
    return PaletteStrip::shared (BinaryData::swap_png, BinaryData::swap_pngSize, VideoScreen::framesPerStrip);
}

// The window after drawing the frame as the screen draws it, with the framework's renderer or the
// window's; `frame` is the picture drawn.
juce::Image drawn (const Case& c, bool withWindowRenderer, juce::Image& frame)
{
    auto window = paintedWindow();
    const auto whole = c.windowClip.isEmpty() ? juce::RectangleList<int> (window.getBounds()) : c.windowClip;
    std::unique_ptr<juce::LowLevelGraphicsContext> context;
    if (withWindowRenderer)
        context = std::make_unique<WindowRenderer> (window, juce::Point<int>(), whole);
    else
        context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (window, juce::Point<int>(), whole);

    juce::Graphics g (*context);
    g.addTransform (juce::AffineTransform::scale (c.scale));
    c.clip (g);
    g.setOpacity (c.opacity);
    frame = PaletteFrame::of (glitchStrip(), frameIndex, c.density);
    const auto w = VideoScreen::frameWidth, h = VideoScreen::frameHeight;
    g.drawImage (frame, c.at.x, c.at.y, w, h, 0, 0, w * c.density, h * c.density);
    return window;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData one (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData other (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (one.getLinePointer (y), other.getLinePointer (y), size_t (a.getWidth() * one.pixelStride))
            != 0)
            return false;
    return true;
}

bool isExpanded (const juce::Image& frame)
{
    return dynamic_cast<const PaletteFrame&> (*frame.getPixelData()).isExpanded();
}

void noClip (juce::Graphics&) {}
} // namespace

TEST (WindowRenderer, DrawsAScreenFrameAsTheFrameworkDoesFromItsIndicesWhereEachPixelIsSetWhole)
{
    const auto twoRectangles = [] (juce::Graphics& g) {
        juce::RectangleList<int> parts ({ 20, 30, 100, 200 });
        parts.add ({ 150, 400, 300, 60 });
        g.reduceClipRegion (parts);
    };
    const auto ellipse = [] (juce::Graphics& g) {
        juce::Path round;
        round.addEllipse (40.0f, 40.0f, 180.0f, 300.0f);
        g.reduceClipRegion (round);
    };
    juce::RectangleList<int> oddPixels ({ 61, 57, 101, 203 });
    oddPixels.add ({ 200, 301, 77, 5 });
    const Case cases[] {
        { "100 %", 1, 1.0f, { 29, 27 }, noClip, {}, 1.0f, true },
        { "100 %, clipped to two rectangles", 1, 1.0f, { 29, 27 }, twoRectangles, {}, 1.0f, true },
        { "100 %, partly outside the window", 1, 1.0f, { -50, 800 }, noClip, {}, 1.0f, true },
        { "200 %", 2, 2.0f, { 29, 27 }, noClip, {}, 1.0f, true },
        { "200 %, clipped to two rectangles", 2, 2.0f, { 29, 27 }, twoRectangles, {}, 1.0f, true },
        { "200 %, repainting areas that start at odd pixels", 2, 2.0f, { 29, 27 }, noClip, oddPixels, 1.0f, true },
        { "150 %", 1, 1.5f, { 29, 27 }, noClip, {}, 1.0f, false },
        { "100 %, half transparent", 1, 1.0f, { 29, 27 }, noClip, {}, 0.5f, false },
        { "100 %, clipped to an ellipse", 1, 1.0f, { 29, 27 }, ellipse, {}, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        juce::Image byFramework, byWindow;
        const auto expected = drawn (c, false, byFramework);
        const auto actual = drawn (c, true, byWindow);
        EXPECT_TRUE (samePixels (actual, expected)) << c.what;
        EXPECT_EQ (isExpanded (byWindow), ! c.drawnFromIndices) << c.what;
    }
}

TEST (WindowRenderer, AFrameReadAsAnImageHasTheExpandedPixels)
{
    const auto strip = glitchStrip();
    for (const auto density : { 1, 2 })
    {
        juce::Image expanded;
        ASSERT_TRUE (strip->expandFrame (frameIndex, expanded, density));
        const auto frame = PaletteFrame::of (strip, frameIndex, density);
        ASSERT_EQ (frame.getBounds(), expanded.getBounds());
        EXPECT_TRUE (samePixels (frame, expanded)) << density;
    }
    EXPECT_FALSE (PaletteFrame::of (strip, VideoScreen::framesPerStrip, 1).isValid());
    EXPECT_FALSE (PaletteFrame::of (strip, 0, 3).isValid());
    EXPECT_FALSE (PaletteFrame::of (nullptr, 0, 1).isValid());
}
