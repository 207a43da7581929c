// A host loads, scans, restores and plays far more instances than it ever opens windows for, so an
// instance decodes no picture until its window is created; the window then decodes what it draws.
// Pictures land in the image cache under the address of their embedded data, and the screen's
// clips in the palette strips held, which is how these tests see whether one was decoded.

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "editor/UlvaneAudioProcessorEditor.h"
#include "pictures/PaletteStrip.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "tests/settings/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Looks a picture up without decoding it. The key is the address and not the contents, so pass the
// BinaryData pointer itself: a copy of the same bytes would never be found.
bool isDecoded (const char* data)
{
    return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isValid()
           || PaletteStrip::isHeld (data);
}

// The embedded pictures of both densities that are in the image cache.
juce::StringArray decodedPictures()
{
    // Both lists can hold the same file name, so the dense ones get a "2x " prefix. The size is
    // only there because getNamedResource must write it somewhere.
    juce::StringArray decoded;
    int size = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (isDecoded (BinaryData::getNamedResource (BinaryData::namedResourceList[i], size)))
            decoded.add (BinaryData::namedResourceList[i]);
    for (int i = 0; i < BinaryData2x::namedResourceListSize; ++i)
        if (isDecoded (BinaryData2x::getNamedResource (BinaryData2x::namedResourceList[i], size)))
            decoded.add (juce::String ("2x ") + BinaryData2x::namedResourceList[i]);
    return decoded;
}

// The AudioProcessor constructor reads the wrapper type from a static setting, so it has to be set
// before the instance is made. It is put back afterwards, or later processors would also be made
// as VST ones.
std::unique_ptr<UlvaneAudioProcessor> hostedInstance()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    auto processor = std::make_unique<UlvaneAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// Runs the message loop for 300 ms, so that work posted to the message thread happens before the
// cache is examined.
void deliverQueuedMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}
} // namespace

TEST (PicturesOnDemand, AHostedInstanceDecodesNothingWithoutAWindowWhateverSizeIsStored)
{
    ScopedSettingsHome home;
    UserSettings::writeWindowSize (200);

    UlvaneAudioProcessor saved;
    *saved.modeParam = 2;
    *saved.triggerTypeParam = 2;
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    const auto instance = hostedInstance();
    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->setPlayConfigDetails (2, 2, 48000.0, 480);
    instance->prepareToPlay (48000.0, 480);

    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    // 300 blocks of 480 samples at 48 kHz are three seconds of sound. processBlock works in place,
    // so the buffer is refilled each time, and counting samples across blocks keeps the sine
    // unbroken: block 1 starts at sample 480.
    for (int block = 0; block < 300; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, std::sin ((float) (block * 480 + i) * 0.03f));
        instance->processBlock (buffer, midi);
    }
    deliverQueuedMessages();

    // Comparing the joined names makes a failure list the pictures that were decoded.
    EXPECT_EQ (decodedPictures().joinIntoString (", "), "");
}

TEST (PicturesOnDemand, TheWindowDecodesWhatItShowsAsItPaints)
{
    ScopedSettingsHome home;
    const auto instance = hostedInstance();

    {
        UlvaneAudioProcessorEditor window (*instance);
        EXPECT_FALSE (isDecoded (BinaryData::knob_mode1_png)) << "decoded before anything was painted";
        EXPECT_TRUE (isDecoded (BinaryData::swap_png)) << "the glitch strip is ready for the first tick";

        // The snapshot paints at once, so its image can be dropped: only the decoding matters.
        window.createComponentSnapshot (window.getLocalBounds());
        EXPECT_TRUE (isDecoded (BinaryData::background_png));
        EXPECT_TRUE (isDecoded (BinaryData::knob_mode1_png)) << "the Millisecond mode's size knob";
        EXPECT_FALSE (isDecoded (BinaryData::knob_mode3_png)) << "the Level mode's knob, not shown";
        EXPECT_FALSE (isDecoded (BinaryData::help_overlay_png)) << "the help sheet, not shown";
        EXPECT_FALSE (isDecoded (BinaryData2x::background_png)) << "nothing denser for a window at 100 %";
    }

    // Releases only images nothing else refers to, so the window must be destroyed first, hence
    // the inner scope. It also clears the 1x knob strip, which the 200 % check below relies on.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_FALSE (isDecoded (BinaryData::background_png)) << "let go once no window draws it";
    EXPECT_FALSE (isDecoded (BinaryData::swap_png)) << "the screen's strips go with the last window";

    {
        UlvaneAudioProcessorEditor window (*instance);
        window.createComponentSnapshot (window.getLocalBounds(), true, 2.0f);
        EXPECT_TRUE (isDecoded (BinaryData2x::knob_mode1_png));
        EXPECT_FALSE (isDecoded (BinaryData::knob_mode1_png)) << "a knob at 200 % needs only its dense strip";
    }
    // The cache is shared by the whole process, so it is emptied for whichever test runs next.
    juce::ImageCache::releaseUnusedImages();
}
