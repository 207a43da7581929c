// A picture component leaves an area that a sibling paints over whole undrawn only where the
// picture goes to the screen pixel for pixel (100 %, and 200 % from its dense twin): there the
// window looks exactly as with the picture drawn beneath. At other scales, where the area's edges
// cut screen pixels and the picture is resampled, it goes on being drawn under it.

#include "WindowPictureTable.h"
#include "pictures/PictureComponent.h"
#include "tests/editor/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
// Paints every pixel of its bounds opaque without being marked opaque, over the middle of the
// panel, as the screen does: the framework itself leaves nothing out from under it.
class Cover : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff204060)); }
};

struct PanelWithCover : public juce::Component
{
    explicit PanelWithCover (bool leaveCovered)
    {
        panel.setPicture (windowPictureTable::background);
        setSize (WindowPicture (windowPictureTable::background).getBounds().getWidth(),
                 WindowPicture (windowPictureTable::background).getBounds().getHeight());
        panel.setBounds (getLocalBounds());
        cover.setBounds (coverArea);
        if (leaveCovered)
            panel.leaveCoveredArea (coverArea);
        addAndMakeVisible (panel);
        addAndMakeVisible (cover);
    }

    const juce::Rectangle<int> coverArea { 29, 27, 216, 517 };
    PictureComponent panel;
    Cover cover;
};

juce::Image paintedAt (juce::Component& component, float scale)
{
    const auto size = (component.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && samePixels (a, a.getBounds(), b, {});
}
} // namespace

TEST (PictureComponent, TheWindowLooksTheSameWithTheCoveredAreaLeftUndrawnAtEveryScale)
{
    PanelWithCover leaving (true), drawing (false);

    for (const auto scale : { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (scale);
        EXPECT_TRUE (sameImages (paintedAt (leaving, scale), paintedAt (drawing, scale)));
    }
}

TEST (PictureComponent, LeavesTheCoveredAreaUndrawnOnlyWhereItLandsOnWholePixels)
{
    PanelWithCover leaving (true);
    leaving.cover.setVisible (false);

    struct Case
    {
        float scale;
        bool leftUndrawn;
    };
    for (const auto c : { Case { 1.0f, true }, Case { 2.0f, true }, Case { 1.25f, false }, Case { 1.5f, false },
                          Case { 3.0f, false } })
    {
        SCOPED_TRACE (c.scale);
        const auto image = paintedAt (leaving, c.scale);
        const auto inside = (leaving.coverArea.toFloat() * c.scale).reduced (2.0f).getSmallestIntegerContainer();
        const auto untouched = uniformColour (image, inside);
        EXPECT_EQ (untouched.has_value() && untouched->getAlpha() == 0, c.leftUndrawn);
        // Outside it the panel is drawn either way.
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 255);
    }
}
