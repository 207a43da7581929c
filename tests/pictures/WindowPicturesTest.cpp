// The window draws the denser twin of a picture only above 100 %: at 100 % and below it gets the
// very picture it always drew and nothing denser is decoded, so memory and opening time stay as
// they were; the screen's clips are drawn from the panel-density strips at every scale.

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "WindowPictureTable.h"
#include "pictures/WindowPicture.h"
#include "pictures/StoredPicture.h"
#include "pictures/WindowPictures.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// The address of the embedded bytes serves as the key, so this must match the key `WindowPictures`
// caches under. If the two drifted apart, `isDecoded` would report false for everything; the
// comparison with the cached image in `DrawsTheTwinOnlyAboveOneHundredPercent` would then fail and
// show it.
juce::int64 cacheKeyOf (const char* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}

// Only looks in the cache: a missing picture comes back as an invalid image and is not decoded by
// asking.
bool isDecoded (const char* data)
{
    return juce::ImageCache::getFromHashCode (cacheKeyOf (data)).isValid();
}

// A window scale and the density that must be chosen for it; 1.0 and 1.25 are the cases on either
// side of the switch.
struct ScaleCase
{
    float scale;
    int density;
};

void PrintTo (const ScaleCase& c, std::ostream* os)
{
    *os << juce::roundToInt (c.scale * 100.0f) << " percent";
}

class WindowPicturesAtScale : public testing::TestWithParam<ScaleCase>
{
};

TEST_P (WindowPicturesAtScale, DrawsTheTwinOnlyAboveOneHundredPercent)
{
    const auto [scale, density] = GetParam();
    const auto picture = WindowPictures::forScale (BinaryData::mixknob_png, BinaryData::mixknob_pngSize, scale);
    ASSERT_TRUE (picture.image.isValid());
    EXPECT_EQ (picture.density, density);
    // The strip holds 91 frames of 41 x 41. At density 2 the image is 82 x 7462, and frame 7, at y
    // = 287 in panel pixels, is taken from y = 574 with a size of 82 x 82. Callers keep giving
    // source rectangles in panel pixels at both densities.
    EXPECT_EQ (picture.image.getWidth(), 41 * density);
    EXPECT_EQ (picture.image.getHeight(), 41 * 91 * density);
    EXPECT_EQ (picture.sourceFor ({ 0, 41 * 7, 41, 41 }), juce::Rectangle<int> (0, 41 * 7, 41, 41) * density)
        << "frame 7 of the strip";

    const auto* expectedData = density == 1 ? BinaryData::mixknob_png : BinaryData2x::mixknob_png;
    // Comparing two `juce::Image` objects tests whether they share the same pixel data, not
    // whether their pixels are equal, so a second decode of the same picture would fail here.
    EXPECT_EQ (picture.image, juce::ImageCache::getFromHashCode (cacheKeyOf (expectedData)))
        << "decoded once, through the image cache";
}

TEST_P (WindowPicturesAtScale, DrawsClipsAtPanelDensity)
{
    const auto picture = WindowPictures::forScale (BinaryData::bteall50frms216x517min_png,
                                                   BinaryData::bteall50frms216x517min_pngSize, GetParam().scale);
    EXPECT_EQ (picture.density, 1);
    EXPECT_EQ (picture.image.getWidth(), 216);
    int twinSize = 0;
    // The clip has no twin to switch to, which is why its density stays 1 at the scales above 100
    // % too.
    EXPECT_EQ (WindowPictures::denseTwinOf (BinaryData::bteall50frms216x517min_png, twinSize), nullptr);
}

INSTANTIATE_TEST_SUITE_P (EveryWindowSize, WindowPicturesAtScale,
                          testing::Values (ScaleCase { 0.75f, 1 }, ScaleCase { 1.0f, 1 }, ScaleCase { 1.25f, 2 },
                                           ScaleCase { 1.5f, 2 }, ScaleCase { 1.75f, 2 }, ScaleCase { 2.0f, 2 }),
                          namedByPrintTo);

TEST (WindowPictures, AtOneHundredPercentDecodesNothingDenser)
{
    juce::ImageCache::releaseUnusedImages(); // what other tests left behind

    // Keeps a reference to each picture, so the cache cannot drop one as unused while the loop
    // runs.
    std::vector<WindowPictures::Picture> held;
    int twins = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0, twinSize = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        held.push_back (WindowPictures::forScale (data, size, 1.0f));
        EXPECT_EQ (held.back().density, 1);

        // A picture may have no twin, so the twins are counted. The total at the end shows that
        // the check below ran for each picture of the denser set and did not pass by finding none.
        if (const auto* twin = WindowPictures::denseTwinOf (data, twinSize))
        {
            ++twins;
            EXPECT_FALSE (isDecoded (twin)) << BinaryData::namedResourceList[i];
        }
    }
    EXPECT_EQ (twins, BinaryData2x::namedResourceListSize) << "every twin is found from its picture";
}

TEST (WindowPictures, TwinsAreMatchedByResourceName)
{
    for (int i = 0; i < BinaryData2x::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData2x::namedResourceList[i];
        int size = 0, twinSize = 0, expectedSize = 0;
        const auto* twin = WindowPictures::denseTwinOf (BinaryData::getNamedResource (name, size), twinSize);
        // Both sides are `const char*`, so this compares addresses: the twin must be the embedded
        // data itself, not a copy with the same contents.
        EXPECT_EQ (twin, BinaryData2x::getNamedResource (name, expectedSize)) << name;
        EXPECT_EQ (twinSize, expectedSize) << name;
    }

    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int twinSize = -1;
    EXPECT_EQ (WindowPictures::denseTwinOf (nullptr, twinSize), nullptr);
    EXPECT_EQ (twinSize, 0);
    EXPECT_FALSE (WindowPictures::forScale (nullptr, 0, 2.0f).image.isValid());
}

// What the window at 200 % decodes ahead: the size knob's Level face, which is stored over the body
// the mode faces share (the Millisecond face, decoded with it), and the mix knob.
std::vector<WindowPictures::DecodingAhead::Embedded> knobsAt200()
{
    // The order matters to the tests: the Level face is at index 0 and the mix knob at index 1,
    // and `WhatTheWindowNeverAskedForIsLetGo` picks the mix knob by its index.
    return WindowPictures::DecodingAhead::atScale (
        { WindowPicture (windowPictureTable::sizeKnobFaces[2].picture).embedded(),
          WindowPicture (windowPictureTable::mixKnob).embedded() },
        2.0f);
}
// One more than the two pictures listed, for the shared body.
constexpr int decodesForKnobsAt200 = 3;

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Checked first because the rows of `b` are then read with the width and pixel stride of `a`.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) != 0)
            return false;
    return true;
}

TEST (DecodingAhead, TheWindowGetsEachPictureDecodedOnceWhicheverThreadDecodesIt)
{
    juce::ImageCache::releaseUnusedImages();
    const auto pictures = knobsAt200();
    std::vector<juce::Image> got;
    // The counter runs on across tests, so only differences from a reading taken beforehand mean
    // anything.
    const auto before = WindowPictures::decodesSoFar();
    {
        WindowPictures::DecodingAhead ahead (pictures);
        // Asked for at once and in the other order: the window waits for what is under way and
        // decodes the rest itself.
        for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture)
            got.push_back (WindowPictures::decoded (picture->data, picture->size));
    }
    // The count takes in both threads. If the window and the background each decoded the same
    // picture, or the shared body were decoded separately for another use, it would be above
    // three.
    EXPECT_EQ (WindowPictures::decodesSoFar() - before, decodesForKnobsAt200);

    // The same pixels as decoded by the window alone.
    const std::vector<juce::Image> kept (got);
    // `kept` still refers to the images, so their pixels outlive the clearing of `got` and the
    // emptying of the cache.
    got.clear();
    juce::ImageCache::releaseUnusedImages();
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        // The window asked in reverse order, so the index is mirrored: `kept[0]` belongs to
        // `pictures[1]`, the mix knob, and `kept[1]` to `pictures[0]`.
        const auto& picture = pictures[pictures.size() - 1 - i];
        EXPECT_TRUE (kept[i].isValid());
        // Decodes through `StoredPicture` directly, past the cache and the background thread, to
        // get an independent result. The layout names its base by file name while the resources
        // are looked up by resource name, hence the search through the list. The base is decoded
        // with an empty lookup, so it must not itself be stored over another base.
        const juce::Image alone = StoredPicture::decode (picture.data, picture.size, [] (const juce::String& file) {
            for (int r = 0; r < BinaryData2x::namedResourceListSize; ++r)
                if (file == BinaryData2x::getNamedResourceOriginalFilename (BinaryData2x::namedResourceList[r]))
                {
                    int size = 0;
                    const auto* data = BinaryData2x::getNamedResource (BinaryData2x::namedResourceList[r], size);
                    return StoredPicture::decode (data, size, {});
                }
            return juce::Image();
        });
        EXPECT_TRUE (samePixels (kept[i], alone));
    }
}

TEST (DecodingAhead, WhatTheWindowNeverAskedForIsLetGo)
{
    juce::ImageCache::releaseUnusedImages();
    const auto pictures = knobsAt200();
    {
        const auto before = WindowPictures::decodesSoFar();
        WindowPictures::DecodingAhead ahead (pictures);
        // Bounds the wait, so that a background thread which stops short ends in the failed
        // assertion below and not in a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (WindowPictures::decodesSoFar() - before < decodesForKnobsAt200
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        // All three must be decoded before `ahead` goes out of scope; otherwise there might be
        // nothing decoded to let go, and the decode counted afterwards would prove nothing.
        ASSERT_EQ (WindowPictures::decodesSoFar() - before, decodesForKnobsAt200);
    }

    // Nothing holds them any longer: asked for now, each is decoded again.
    const auto before = WindowPictures::decodesSoFar();
    // The mix knob is asked for because it needs no base, so a fresh decode counts as exactly one.
    // The Level face could count as two, depending on its body.
    const auto mix = WindowPictures::decoded (pictures[1].data, pictures[1].size);
    EXPECT_TRUE (mix.isValid());
    EXPECT_EQ (WindowPictures::decodesSoFar() - before, 1);
}

TEST (DecodingAhead, LeavesOutWhatIsDecodedAlready)
{
    juce::ImageCache::releaseUnusedImages();
    const auto pictures = knobsAt200();
    // Holding the images keeps them in use and so in the cache, where `ahead` has to find them.
    std::vector<juce::Image> held;
    for (const auto& picture : pictures)
        held.push_back (WindowPictures::decoded (picture.data, picture.size));

    const auto before = WindowPictures::decodesSoFar();
    {
        WindowPictures::DecodingAhead ahead (pictures);
    }
    // Read after `ahead` is destroyed, with the images still held, so any needless decode during
    // its life would show as a higher count.
    EXPECT_EQ (WindowPictures::decodesSoFar(), before);
}
} // namespace
