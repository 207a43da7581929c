// The screen's clips are held as palette indices and expanded frame by frame: every frame of every
// clip and of the glitch strip comes out as the same pixels the picture decoder gives (which the
// picture tests hold to the generator's), for a third of the memory; data that is no opaque palette
// strip of whole frames gives no strip, never a crash.

#include "BinaryData.h"
#include "pictures/PaletteStrip.h"
#include "pictures/WindowPictures.h"
#include "screen/VideoScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks strips of palette indices against a full decode of the same PNG, and how such strips are
// refused and shared. everyScreenStrip gathers the embedded pictures, each is decoded both ways,
// and firstDifferingRow compares a frame expanded from the indices with the matching slice of the
// full picture. Further tests ask for frames out of range, pass in data that must give null, and
// follow a shared strip until its holders are gone. The caller passes the frame count to the
// decoder, here the one VideoScreen defines.
constexpr int frames = VideoScreen::framesPerStrip;

struct Strip
{
    const char* name;
    const char* data;
    int size;
};

std::vector<Strip> everyScreenStrip()
{
    std::vector<Strip> strips { { "swap.png", BinaryData::swap_png, BinaryData::swap_pngSize } };
    for (int mode = 0; mode < 3; ++mode)
        for (int triggerType = 0; triggerType < 3; ++triggerType)
        {
            const auto clip = VideoScreen::clipPicture (choiceAt<TimeMode> (mode), choiceAt<TriggerType> (triggerType));
            strips.push_back ({ "clip", clip.data, clip.size });
        }
    return strips;
}

// The first row of `frame` that differs from frame `index` of the decoded `strip`, or -1.
int firstDifferingRow (const juce::Image& frame, const juce::Image& strip, int index)
{
    const juce::Image::BitmapData expanded (frame, juce::Image::BitmapData::readOnly);
    // Frames lie one below another, so frame 3 of a strip with frames 100 rows high starts at row
    // 300.
    const juce::Image::BitmapData decoded (strip, 0, index * frame.getHeight(), frame.getWidth(), frame.getHeight());
    // Rows of different pixel formats cannot be compared byte for byte, so the whole frame counts
    // as differing from row 0.
    if (expanded.pixelFormat != decoded.pixelFormat)
        return 0;
    for (int y = 0; y < frame.getHeight(); ++y)
        if (std::memcmp (expanded.getLinePointer (y), decoded.getLinePointer (y),
                         size_t (frame.getWidth() * expanded.pixelStride))
            != 0)
            return y;
    return -1;
}
} // namespace

TEST (PaletteStrip, EveryFrameOfEveryScreenStripHasTheDecodedPixelsInAThirdOfTheMemory)
{
    for (const auto& s : everyScreenStrip())
    {
        const auto strip = PaletteStrip::decode (s.data, s.size, frames);
        const auto decoded = WindowPictures::decoded (s.data, s.size);
        ASSERT_NE (strip, nullptr) << s.name;
        ASSERT_TRUE (decoded.isValid()) << s.name;
        ASSERT_EQ (decoded.getFormat(), juce::Image::RGB) << s.name;
        // Must hold before the loop: firstDifferingRow maps a slice of the decoded picture by the
        // frame's size and would reach outside a smaller one.
        ASSERT_EQ (juce::Rectangle<int> (strip->getFrameWidth(), strip->getFrameHeight() * frames), decoded.getBounds())
            << s.name;

        // Starts as a null image, so the first expandFrame has to provide the pixels; later rounds
        // pass in the frame before, whose content must not show through.
        juce::Image frame;
        for (int i = 0; i < frames; ++i)
        {
            ASSERT_TRUE (strip->expandFrame (i, frame)) << s.name << " frame " << i;
            ASSERT_EQ (firstDifferingRow (frame, decoded, i), -1) << s.name << " frame " << i;
        }
        // One byte per pixel, against three for red, green and blue.
        EXPECT_EQ (strip->heldBytes(), size_t (decoded.getWidth() * decoded.getHeight())) << s.name;
    }
}

TEST (PaletteStrip, AFrameOutsideTheStripLeavesTheImageAsItWas)
{
    const auto strip = PaletteStrip::decode (BinaryData::swap_png, BinaryData::swap_pngSize, frames);
    ASSERT_NE (strip, nullptr);
    juce::Image frame (juce::Image::RGB, 4, 4, true);
    // Copying a juce::Image shares its pixels, and == asks whether both still refer to the same
    // ones, so the final check fails if a refused index puts another image in place.
    const juce::Image before = frame;

    // Just below the first frame, just past the last, and an index that would overflow an int once
    // multiplied by a frame height of 2 or more.
    for (const int index : { -1, frames, 1 << 30 })
        EXPECT_FALSE (strip->expandFrame (index, frame)) << index;
    EXPECT_TRUE (frame == before);
}

TEST (PaletteStrip, DataThatIsNoPaletteStripOfWholeFramesGivesNone)
{
    const std::string notAPicture = "\x89PNG\r\n\x1a\n but nothing a decoder could read";
    const auto clip = VideoScreen::clipPicture (TimeMode::millisecond, TriggerType::all);
    struct Case
    {
        const char* what;
        const char* data;
        int size;
        int frames;
    };
    // The signature and header chunk of a PNG take 8 + 25 = 33 bytes, so 40 bytes end inside the
    // next chunk's own 8-byte start. For the wrong lengths, n frames of height h are n * h rows,
    // which n - 1 or n + 1 divides only if it divides h.
    const Case cases[] = {
        { "no data", nullptr, 0, frames },
        { "a PNG signature and no picture", notAPicture.data(), (int) notAPicture.size(), frames },
        { "a clip cut off halfway", clip.data, clip.size / 2, frames },
        { "a clip cut off before its palette", clip.data, 40, frames },
        { "a picture with alpha, not a palette", BinaryData::background_png, BinaryData::background_pngSize, 1 },
        { "a knob strip stored over no base", BinaryData::knob_mode1_png, BinaryData::knob_mode1_pngSize, frames },
        { "a clip read as a strip of another length", clip.data, clip.size, frames - 1 },
        { "the glitch strip read as another length", BinaryData::swap_png, BinaryData::swap_pngSize, frames + 1 },
        { "no frames", BinaryData::swap_png, BinaryData::swap_pngSize, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PaletteStrip::decode (c.data, c.size, c.frames), nullptr) << c.what;
}

TEST (PaletteStrip, OneStripIsSharedWhileHeldAndLetGoAfter)
{
    const auto clip = VideoScreen::clipPicture (TimeMode::beat, TriggerType::random);
    // A holder left over from elsewhere in the process would make the last check fail for the
    // wrong reason.
    ASSERT_FALSE (PaletteStrip::isHeld (clip.data));
    {
        const auto first = PaletteStrip::shared (clip.data, clip.size, frames);
        const auto second = PaletteStrip::shared (clip.data, clip.size, frames);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first, second);
        EXPECT_TRUE (PaletteStrip::isHeld (clip.data));
    }
    // Both holders went out of scope with the block above, so nothing keeps the strip any more.
    EXPECT_FALSE (PaletteStrip::isHeld (clip.data));
}
