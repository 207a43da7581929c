// The window draws the denser twin of a picture only above 100 %: at 100 % and below it gets the
// very picture it always drew and nothing denser is decoded, so memory and opening time stay as
// they were; the screen's clips are drawn from the panel-density strips at every scale.

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "pictures/WindowPictures.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
juce::int64 cacheKeyOf (const char* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}

bool isDecoded (const char* data)
{
    return juce::ImageCache::getFromHashCode (cacheKeyOf (data)).isValid();
}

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
    EXPECT_EQ (picture.image.getWidth(), 41 * density);
    EXPECT_EQ (picture.image.getHeight(), 41 * 91 * density);
    EXPECT_EQ (picture.sourceFor ({ 0, 41 * 7, 41, 41 }), juce::Rectangle<int> (0, 41 * 7, 41, 41) * density)
        << "frame 7 of the strip";

    const auto* expectedData = density == 1 ? BinaryData::mixknob_png : BinaryData2x::mixknob_png;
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
    EXPECT_EQ (WindowPictures::denseTwinOf (BinaryData::bteall50frms216x517min_png, twinSize), nullptr);
}

INSTANTIATE_TEST_SUITE_P (EveryWindowSize, WindowPicturesAtScale,
                          testing::Values (ScaleCase { 0.75f, 1 }, ScaleCase { 1.0f, 1 }, ScaleCase { 1.25f, 2 },
                                           ScaleCase { 1.5f, 2 }, ScaleCase { 1.75f, 2 }, ScaleCase { 2.0f, 2 }),
                          namedByPrintTo);

TEST (WindowPictures, AtOneHundredPercentDecodesNothingDenser)
{
    juce::ImageCache::releaseUnusedImages(); // what other tests left behind

    std::vector<WindowPictures::Picture> held;
    int twins = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0, twinSize = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        held.push_back (WindowPictures::forScale (data, size, 1.0f));
        EXPECT_EQ (held.back().density, 1);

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
        EXPECT_EQ (twin, BinaryData2x::getNamedResource (name, expectedSize)) << name;
        EXPECT_EQ (twinSize, expectedSize) << name;
    }

    int twinSize = -1;
    EXPECT_EQ (WindowPictures::denseTwinOf (nullptr, twinSize), nullptr);
    EXPECT_EQ (twinSize, 0);
    EXPECT_FALSE (WindowPictures::forScale (nullptr, 0, 2.0f).image.isValid());
}
} // namespace
