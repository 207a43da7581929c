#include "AudioThread.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// "Size" is read as text by the host or the editor while the audio thread rescales it for a new
// "Max Size" at every block. Run under ThreadSanitizer, this shows the exchange is race-free, and
// every text read must belong to one of the three ranges, never a torn mix of two.
TEST (Concurrency, SizeTextWhileMaxSizeChangesAndBlocksRun)
{
    juce::ScopedJuceInitialiser_GUI juce;
    UlvaneAudioProcessor processor;
    *processor.modeParam = 0;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };

    auto audio = startAudioThread (processor, running);

    std::thread host ([&] {
        for (int i = 0; running; ++i)
            processor.maxSizeParam->setValueNotifyingHost ((float) (i % 3) / 2.0f);
    });

    int reads = 0;
    while (running)
    {
        const auto text = processor.sizeParam->getText (1.0f, 0);
        EXPECT_TRUE (text == "0.50" || text == "1.00" || text == "2.00") << text;
        ++reads;
    }

    audio.join();
    host.join();
    EXPECT_GT (reads, 0);
}
