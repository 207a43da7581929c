// The window at 200 % against the 1x window enlarged, the way a host or a desktop enlarges a
// window that has only 1x pictures: the dense pictures make the edges visibly sharper, and where
// a control's picture lies on top its dense twin shows pixel for pixel.

#include "BinaryData.h"
#include "WindowLayout.h"
#include "editor/UlvaneAudioProcessorEditor.h"
#include "pictures/WindowPictures.h"
#include "screen/LayoutRectangle.h"
#include "tests/editor/WindowScales.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
// The window as its host shows it at the user's window size, once its ticks have run.
juce::Image paintWindow (float userScale)
{
    UlvaneAudioProcessor processor;
    std::unique_ptr<UlvaneAudioProcessorEditor> editor (
        static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));
    editor->setUserScale (userScale);
    editor->seedRandom (1);
    editor->videoScreen.seedRandom (1);
    editor->timerCallback();
    editor->timerCallback();

    const auto size = editor->getBoundsInParent();
    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (editor->getTransform());
    editor->paintEntireComponent (g, false);
    return image;
}

// Parts that change on their own: the animated screen and the flickering read-out.
bool isStill (int x, int y, float scale)
{
    const auto panelPoint = juce::Point<float> ((float) x, (float) y) / scale;
    return ! toRectangle (windowLayout::screen).toFloat().contains (panelPoint)
           && ! toRectangle (windowLayout::timeReadout).toFloat().contains (panelPoint);
}

float brightness (juce::Colour c)
{
    return 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue();
}

// Mean absolute brightness step to the right and downward neighbour over the still parts: soft
// edges spread each step over several pixels, which lowers the mean.
double meanGradient (const juce::Image& image, float scale)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    long count = 0;

    for (int y = 0; y + 1 < image.getHeight(); ++y)
    {
        for (int x = 0; x + 1 < image.getWidth(); ++x)
        {
            if (! isStill (x, y, scale))
                continue;

            const auto here = brightness (pixels.getPixelColour (x, y));
            sum += std::abs (brightness (pixels.getPixelColour (x + 1, y)) - here)
                   + std::abs (brightness (pixels.getPixelColour (x, y + 1)) - here);
            ++count;
        }
    }
    return sum / (double) count;
}

// How many of the picture's opaque pixels, placed at `origin` in the window, differ from it.
int opaquePixelsDiffering (const juce::Image& window, const juce::Image& picture, juce::Point<int> origin,
                           juce::Rectangle<int> pictureArea)
{
    int differing = 0;
    for (int y = pictureArea.getY(); y < pictureArea.getBottom(); ++y)
    {
        for (int x = pictureArea.getX(); x < pictureArea.getRight(); ++x)
        {
            const auto wanted = picture.getPixelAt (x, y);
            if (wanted.getAlpha() == 255
                && window.getPixelAt (origin.x + x - pictureArea.getX(), origin.y + y - pictureArea.getY())
                       != wanted.withAlpha ((juce::uint8) 255))
                ++differing;
        }
    }
    return differing;
}

juce::Image densePicture (const char* data, int size)
{
    return WindowPictures::forScale (data, size, 2.0f).image;
}

class WindowAt200 : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        panel = paintWindow (1.0f);
        doubled = paintWindow (2.0f);
    }

    static void TearDownTestSuite()
    {
        panel = {};
        doubled = {};
    }

    static inline juce::Image panel, doubled;
};

TEST_F (WindowAt200, IsSharperThanTheEnlargedPanel)
{
    ASSERT_EQ (doubled.getWidth(), windowScaleCases[3].width);
    ASSERT_EQ (doubled.getHeight(), windowScaleCases[3].height);

    const auto enlarged =
        panel.rescaled (doubled.getWidth(), doubled.getHeight(), juce::Graphics::highResamplingQuality);
    const auto sharp = meanGradient (doubled, 2.0f);
    const auto soft = meanGradient (enlarged, 2.0f);
    std::printf ("mean brightness step at 200 %%: dense pictures %.3f, 1x window enlarged %.3f (ratio %.2f)\n", sharp,
                 soft, sharp / soft);

    EXPECT_GT (sharp, soft * 1.25);
}

TEST_F (WindowAt200, ControlsShowTheirDensePicturesPixelForPixel)
{
    namespace layout = windowLayout;
    struct Region
    {
        const char* what;
        juce::Image picture;
        windowLayout::Rect placedAt;
    };

    // Fresh parameters: Time Align off, Stuck off, Beat mode with the Max Size keys under their cover.
    // None of these has a neighbour stacked over it.
    const Region regions[] {
        { "Time Align switch", densePicture (BinaryData::latency_off_png, BinaryData::latency_off_pngSize),
          layout::timeAlign.bounds },
        { "Stuck key", densePicture (BinaryData::stuckmode_up_png, BinaryData::stuckmode_up_pngSize),
          layout::stuck.bounds },
        { "Max Size cover", densePicture (BinaryData::max_size_disabled_png, BinaryData::max_size_disabled_pngSize),
          layout::maxSizeCover },
    };

    for (const auto& r : regions)
    {
        ASSERT_TRUE (r.picture.isValid()) << r.what;
        const auto origin = toRectangle (r.placedAt).getTopLeft() * 2;
        EXPECT_EQ (opaquePixelsDiffering (doubled, r.picture, origin, r.picture.getBounds()), 0) << r.what;
    }

    // The panel's top-left corner, which nothing covers.
    const auto background = densePicture (BinaryData::background_png, BinaryData::background_pngSize);
    EXPECT_EQ (opaquePixelsDiffering (doubled, background, {}, { 0, 0, 2 * layout::screen.x, 2 * layout::screen.y }),
               0);
}
} // namespace
