// The pictures' preloading thread runs while the message thread opens windows: both decode and
// look pictures up at once, clips are asked for while the thread works, and an instance may be
// unloaded while the thread is still decoding.

#include "BinaryData.h"
#include "editor/WindowPicturePreloader.h"

#include <gtest/gtest.h>

TEST (Concurrency, PicturesPreloadWhileTheMessageThreadDecodesTheSame)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    {
        const juce::SharedResourcePointer<WindowPicturePreloader> preloader;
        preloader->prefetchClip (1, 0);
        preloader->prefetchClip (2, 1);
        const auto knob = juce::ImageCache::getFromMemory (BinaryData::knob_mode1_png, BinaryData::knob_mode1_pngSize);
        EXPECT_TRUE (knob.isValid());
        ASSERT_TRUE (preloader->waitUntilDecoded (120000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_GT (preloader->heldPixelBytes(), 0u);
    }

    // Unloaded at once: the thread must stop between two pictures without touching freed memory.
    for (int i = 0; i < 3; ++i)
    {
        const juce::SharedResourcePointer<WindowPicturePreloader> preloader;
        preloader->prefetchClip (i, i);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    juce::ImageCache::releaseUnusedImages();
}
