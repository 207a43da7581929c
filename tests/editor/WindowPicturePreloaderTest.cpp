// The pictures a window opens with are decoded before it opens: a host-loaded instance starts the
// process-wide preloader, the decoded pictures reach the image cache under the keys every
// component looks them up by, and they stay there while an instance lives; so does the screen
// clip of the state the instance was last restored to. The dense twins wait until a window above
// 100 % asks for them.

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "editor/WindowPicturePreloader.h"
#include "screen/WindowPictures.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The key is the address of the embedded bytes. ImageCache::getFromMemory derives its key from its
// data pointer in the same way, so both kinds of lookup meet at one entry. The size is required by
// the call but not used.
juce::int64 cacheKeyOf (const char* resourceName)
{
    int size = 0;
    return (juce::int64) (juce::pointer_sized_int) BinaryData::getNamedResource (resourceName, size);
}

// Runs the message loop for 200 ms, so callbacks queued for the message thread get their turn
// before a test inspects the cache.
void deliverQueuedMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
}

// A pure lookup: a miss gives an invalid image and decodes nothing, so asking cannot make the
// answer true.
bool isCached (const char* resourceName)
{
    return juce::ImageCache::getFromHashCode (cacheKeyOf (resourceName)).isValid();
}

// Pumps messages in steps of 50 ms, at most 600 times, so it gives up after about 30 seconds. The
// lookup after the loop also counts a picture that arrived during the last step.
bool becomesCached (const char* resourceName)
{
    for (int i = 0; i < 600 && ! isCached (resourceName); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    return isCached (resourceName);
}

// The probe holds a reference too, hence the minus one: with two hosted instances the count is 3
// and the result 2. With no other user, the probe creates the preloader and destroys it again on
// return.
int preloaderUsers()
{
    const juce::SharedResourcePointer<WindowPicturePreloader> probe;
    return probe.getReferenceCount() - 1;
}

// The AudioProcessor constructor reads the type, so it has to be set before construction.
// Resetting it afterwards keeps later processors, such as one a test builds directly, from
// counting as hosted.
std::unique_ptr<UlvaneAudioProcessor> createAs (juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<UlvaneAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace

TEST (WindowPicturePreloader, StartsForHostedInstancesOnly)
{
    // Stays alive to the end of the test, so the final count of 0 also holds with this instance
    // around.
    const auto renderer = createAs (juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (preloaderUsers(), 0);

    {
        const auto first = createAs (juce::AudioProcessor::wrapperType_VST);
        const auto second = createAs (juce::AudioProcessor::wrapperType_LV2);
        EXPECT_EQ (preloaderUsers(), 2) << "one preloader, shared";
    }
    EXPECT_EQ (preloaderUsers(), 0) << "released with the last hosted instance";
}

TEST (WindowPicturePreloader, PutsEveryPictureButTheClipsInTheCacheForAsLongAsItLives)
{
    // Drops pictures left over from earlier tests, so a later hit must come from this preloader.
    juce::ImageCache::releaseUnusedImages();

    {
        const juce::SharedResourcePointer<WindowPicturePreloader> preloader;
        ASSERT_TRUE (preloader->waitUntilDecoded (30000));
        deliverQueuedMessages();
        juce::ImageCache::releaseUnusedImages(); // what the cache does to pictures nobody holds

        int pictures = 0;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const auto* name = BinaryData::namedResourceList[i];
            const auto cached = juce::ImageCache::getFromHashCode (cacheKeyOf (name));
            EXPECT_EQ (cached.isValid(), ! WindowPicturePreloader::isClipStrip (name)) << name;
            pictures += WindowPicturePreloader::isClipStrip (name) ? 0 : 1;
        }
        // The loop relies on isClipStrip for its own expectation; this count pins down how many
        // names it may exclude.
        EXPECT_EQ (pictures, BinaryData::namedResourceListSize - 9) << "nine clip strips";

        // Images compare equal only when they share the same pixel data; equal pixel values from a
        // separate decode would not do.
        const auto knob = juce::ImageCache::getFromMemory (BinaryData::knob_mode1_png, BinaryData::knob_mode1_pngSize);
        EXPECT_EQ (knob, juce::ImageCache::getFromHashCode (cacheKeyOf ("knob_mode1_png")))
            << "the cached one, not a new decode";
        EXPECT_EQ (knob.getHeight(), 11102);
    }

    // Both the preloader and the local knob image are gone by here; either one would keep the
    // picture in use and so in the cache.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (cacheKeyOf ("knob_mode1_png")).isValid());
}

TEST (WindowPicturePreloader, DecodesAheadTheClipOfTheRestoredState)
{
    juce::ImageCache::releaseUnusedImages();

    UlvaneAudioProcessor saved;
    *saved.modeParam = 2;
    *saved.triggerTypeParam = 2;
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    const auto hosted = createAs (juce::AudioProcessor::wrapperType_VST); // asks for its default clip
    hosted->setStateInformation (state.getData(), (int) state.getSize());

    ASSERT_TRUE (becomesCached ("ampchs50frms216x517min_png"));
    // Purging after the wait matters: the default clip may have been decoded too, and it leaves
    // the cache only once nobody holds it.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_TRUE (isCached ("ampchs50frms216x517min_png")) << "held while the instance lives";
    EXPECT_FALSE (isCached ("bteall50frms216x517min_png")) << "only the clip asked for last is kept";

    // Indices outside the table ask for nothing.
    (*juce::SharedResourcePointer<WindowPicturePreloader>()).prefetchClip (3, -1);
}

TEST (WindowPicturePreloader, DecodesTheDenseTwinsOnlyOnceAskedFor)
{
    juce::ImageCache::releaseUnusedImages();
    // The twin has the same resource name but its own bytes, so it is cached under a different key
    // from the 1x picture.
    const auto isTwinCached = [] {
        int size = 0;
        const auto* twin = BinaryData2x::getNamedResource ("knob_mode1_png", size);
        return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) twin).isValid();
    };

    const juce::SharedResourcePointer<WindowPicturePreloader> preloader;
    ASSERT_TRUE (preloader->waitUntilDecoded (30000));
    deliverQueuedMessages();
    EXPECT_FALSE (isTwinCached()) << "nothing dense is decoded for a window at 100 %";
    // A timeout of 0 asks for the current state without waiting.
    EXPECT_FALSE (preloader->waitUntilDenseDecoded (0));

    preloader->preloadDensePictures();
    preloader->preloadDensePictures(); // a second window above 100 % changes nothing
    ASSERT_TRUE (preloader->waitUntilDenseDecoded (60000));
    deliverQueuedMessages();
    juce::ImageCache::releaseUnusedImages();
    EXPECT_TRUE (isTwinCached()) << "held while the preloader lives";
    EXPECT_EQ (
        WindowPictures::forScale (BinaryData::knob_mode1_png, BinaryData::knob_mode1_pngSize, 2.0f).image.getHeight(),
        2 * 11102);
}
