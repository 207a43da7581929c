#include "editor/WindowPicturePreloader.h"

#include "BinaryData.h"

WindowPicturePreloader::WindowPicturePreloader() : juce::Thread ("Palimora pictures")
{
    startThread (juce::Thread::Priority::low);
}

WindowPicturePreloader::~WindowPicturePreloader()
{
    // The thread checks between pictures, and one takes a few tens of milliseconds to decode; the
    // generous limit is for a machine under heavy load, since a thread still running at the limit
    // is killed.
    stopThread (10000);
}

bool WindowPicturePreloader::waitUntilDecoded (int timeoutMilliseconds)
{
    return decoded.wait ((double) timeoutMilliseconds);
}

size_t WindowPicturePreloader::heldPixelBytes() const
{
    if (! decoded.wait (0.0))
        return 0;

    size_t bytes = 0;
    for (const auto& picture : pictures)
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        bytes += (size_t) pixels.lineStride * (size_t) pixels.height;
    }
    return bytes;
}

bool WindowPicturePreloader::isClipStrip (const char* resourceName)
{
    return juce::String (BinaryData::getNamedResourceOriginalFilename (resourceName)).contains ("frms");
}

void WindowPicturePreloader::run()
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (threadShouldExit())
            return;

        const auto* name = BinaryData::namedResourceList[i];
        if (isClipStrip (name))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        auto picture = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        if (! picture.isValid())
            continue;

        pictures.push_back (picture);

        // The cache is the message thread's; the same key as ImageCache::getFromMemory, so every
        // component's lookup finds it. Held here as well, it never expires while we live.
        const auto key = (juce::int64) (juce::pointer_sized_int) data;
        juce::MessageManager::callAsync ([picture, key] { juce::ImageCache::addImageToCache (picture, key); });
    }

    decoded.signal();
}
