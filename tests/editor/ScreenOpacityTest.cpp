// The screen is marked opaque where its edges fall on whole pixels of the window (100 % and 200 %),
// so the framework leaves out what it covers (the panel, and the mode buttons reaching under it)
// instead of drawing that beneath it on every frame; there the window looks exactly as with all of
// it drawn. At other scales its edges cover pixels in part and it is not marked opaque.

#include "editor/UlvaneAudioProcessorEditor.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "tests/editor/ComponentSnapshot.h"
#include "tests/settings/ScopedSettingsHome.h"

#include <gtest/gtest.h>

namespace
{
// The window as it was before: everything beneath the screen is drawn on every paint.
struct EditorDrawingBeneathTheScreen : public UlvaneAudioProcessorEditor
{
    using UlvaneAudioProcessorEditor::UlvaneAudioProcessorEditor;
    void paint (juce::Graphics&) override { videoScreen.setOpaque (false); }
};

juce::Image paintedAt (juce::Component& window, float scale)
{
    const auto size = (window.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    window.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (ScreenOpacity, TheScreenIsOpaqueOnlyWhereItsEdgesFallOnWholePixels)
{
    ScopedSettingsHome home;
    UlvaneAudioProcessor processor;
    UlvaneAudioProcessorEditor editor (processor);

    struct Case
    {
        float scale;
        bool opaque;
    };
    for (const auto c : { Case { 1.0f, true }, Case { 1.25f, false }, Case { 2.0f, true }, Case { 1.5f, false },
                          Case { 3.0f, false }, Case { 2.0f, true } })
    {
        paintedAt (editor, c.scale);
        EXPECT_EQ (editor.videoScreen.isOpaque(), c.opaque) << c.scale;
    }
}

TEST (ScreenOpacity, TheWindowLooksAsWithEverythingBeneathTheScreenDrawn)
{
    ScopedSettingsHome home;
    UlvaneAudioProcessor processor;
    UlvaneAudioProcessorEditor window (processor);
    EditorDrawingBeneathTheScreen reference (processor);

    for (const auto scale : { 1.0f, 1.25f, 1.5f, 2.0f, 3.0f })
    {
        const auto painted = paintedAt (window, scale);
        EXPECT_TRUE (samePixels (painted, painted.getBounds(), paintedAt (reference, scale), {})) << scale;
    }
}
