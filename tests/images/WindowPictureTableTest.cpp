// The table the generator writes of which embedded picture is which, against what the pictures
// show once decoded: every mode and trigger type has a clip of its own, a strip of 50 screen-sized
// frames; every mode has a size knob face of its own, a strip of knob-sized frames; every twin is
// its picture at twice the width and height; and the only pictures without a twin are the
// screen's strips, which it enlarges itself.

#include "BinaryData.h"
#include "WindowLayout.h"
#include "WindowPictureTable.h"
#include "pictures/WindowPictures.h"
#include "screen/VideoScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
juce::Image decode (const windowPictureTable::Embedded& picture)
{
    return WindowPictures::decoded (picture.data, picture.size);
}

constexpr TimeMode everyMode[] { TimeMode::millisecond, TimeMode::beat, TimeMode::level };
constexpr TriggerType everyTriggerType[] { TriggerType::all, TriggerType::alternating, TriggerType::random };

TEST (WindowPictureTable, EveryModeAndTriggerTypeHasAClipOfItsOwn)
{
    std::set<const char*> clips;
    for (const auto mode : everyMode)
        for (const auto triggerType : everyTriggerType)
        {
            const auto count =
                std::count_if (std::begin (windowPictureTable::clips), std::end (windowPictureTable::clips),
                               [=] (const auto& clip) { return clip.mode == mode && clip.triggerType == triggerType; });
            EXPECT_EQ (count, 1) << "mode " << indexOf (mode) << ", trigger type " << indexOf (triggerType);
            clips.insert (VideoScreen::clipPicture (mode, triggerType).data);
        }
    EXPECT_EQ (clips.size(), std::size (everyMode) * std::size (everyTriggerType));
    EXPECT_EQ (clips.count (nullptr), 0u);
}

TEST (WindowPictureTable, ClipsAreOpaqueStripsOfFiftyScreenSizedFrames)
{
    for (const auto& clip : windowPictureTable::clips)
    {
        const auto strip = decode (clip.picture);
        ASSERT_TRUE (strip.isValid());
        EXPECT_EQ (strip.getWidth(), windowLayout::screen.w);
        EXPECT_EQ (strip.getHeight(), VideoScreen::framesPerStrip * windowLayout::screen.h);
        EXPECT_FALSE (strip.hasAlphaChannel());
    }
}

TEST (WindowPictureTable, EveryModeHasASizeKnobFaceOfItsOwn)
{
    std::set<const char*> faces;
    for (const auto mode : everyMode)
    {
        const auto* face =
            std::find_if (std::begin (windowPictureTable::sizeKnobFaces), std::end (windowPictureTable::sizeKnobFaces),
                          [=] (const auto& f) { return f.mode == mode; });
        ASSERT_NE (face, std::end (windowPictureTable::sizeKnobFaces)) << "mode " << indexOf (mode);
        const auto strip = decode (face->picture);
        EXPECT_EQ (strip.getWidth(), windowLayout::sizeKnob.w);
        EXPECT_EQ (strip.getHeight() % windowLayout::sizeKnob.h, 0) << "whole knob-sized frames";
        faces.insert (face->picture.data);
    }
    EXPECT_EQ (faces.size(), std::size (everyMode));
}

TEST (WindowPictureTable, EveryTwinIsItsPictureAtTwiceTheSize)
{
    for (const auto& twin : windowPictureTable::twins)
    {
        const auto picture = decode (twin.panel), dense = decode (twin.dense);
        ASSERT_TRUE (picture.isValid());
        ASSERT_TRUE (dense.isValid());
        EXPECT_EQ (dense.getBounds(), picture.getBounds() * 2);
        EXPECT_EQ (dense.hasAlphaChannel(), picture.hasAlphaChannel());
    }
}

TEST (WindowPictureTable, OnlyTheScreensStripsGoWithoutATwin)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        const auto twins = std::count_if (std::begin (windowPictureTable::twins), std::end (windowPictureTable::twins),
                                          [=] (const auto& twin) { return twin.panel.data == data; });
        const auto screenStrip = VideoScreen::isClipStrip (data) || data == windowPictureTable::glitchStrip.data;
        EXPECT_EQ (twins, screenStrip ? 0 : 1) << BinaryData::namedResourceList[i];
    }
}
} // namespace
