/*
 * Decodes embedded PNGs on one low-priority thread and posts each to the message thread, which
 * puts it in the image cache. The thread first decodes the pictures that are not clip strips, then
 * sleeps until a caller leaves a request in an atomic and wakes it; a clip goes before the dense
 * pictures. Each picture list is written by the thread alone and may be read elsewhere only after
 * its event is signalled.
 */
#include "editor/WindowPicturePreloader.h"

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "screen/VideoScreen.h"

namespace
{
// Decodes an embedded PNG and hands it to the message thread's image cache, under the key
// ImageCache::getFromMemory uses, so every component's lookup finds it.
juce::Image decodeForCache (const char* data, int size)
{
    auto picture = juce::ImageFileFormat::loadFrom (data, (size_t) size);

    if (picture.isValid())
    {
        const auto key = (juce::int64) (juce::pointer_sized_int) data;
        // The lambda holds its own reference to the pixels, so they live until the message thread
        // runs it.
        juce::MessageManager::callAsync ([picture, key] { juce::ImageCache::addImageToCache (picture, key); });
    }

    return picture;
}
} // namespace

WindowPicturePreloader::WindowPicturePreloader()
    : juce::Thread ("Palimora pictures")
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

void WindowPicturePreloader::prefetchClip (int modeIndex, int triggerTypeIndex)
{
    if (VideoScreen::clipPicture (modeIndex, triggerTypeIndex).data == nullptr)
        return;

    // Mode 2 with trigger type 1 is stored as 7, which decodeRequestedClip() splits again into 7 /
    // 3 = 2 and 7 % 3 = 1. It is stored before notify(), so the woken thread finds it.
    requestedClip = modeIndex * 3 + triggerTypeIndex;
    notify();
}

void WindowPicturePreloader::preloadDensePictures()
{
    if (! densePicturesRequested.exchange (true))
        notify();
}

bool WindowPicturePreloader::waitUntilDecoded (int timeoutMilliseconds)
{
    return decoded.wait ((double) timeoutMilliseconds);
}

bool WindowPicturePreloader::waitUntilDenseDecoded (int timeoutMilliseconds)
{
    return denseDecoded.wait ((double) timeoutMilliseconds);
}

size_t WindowPicturePreloader::heldPixelBytes() const
{
    // A wait of 0 only polls the event: until it is signalled the thread may still be growing the
    // list.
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
    int size = 0;
    // Strips are recognised by the address of their data, not by name.
    const auto* data = BinaryData::getNamedResource (resourceName, size);

    for (int mode = 0; mode < 3; ++mode)
        for (int triggerType = 0; triggerType < 3; ++triggerType)
            if (VideoScreen::clipPicture (mode, triggerType).data == data)
                return true;

    return false;
}

void WindowPicturePreloader::run()
{
    decodeFixedPictures();

    while (! threadShouldExit())
    {
        // Taking the request and clearing it in one step keeps a newer one, stored during the
        // decoding, for the next pass.
        if (const auto request = requestedClip.exchange (noRequest); request != noRequest)
            decodeRequestedClip (request);
        else if (densePicturesRequested && ! denseDecoded.wait (0.0))
            decodeDensePictures();
        else
            wait (-1);
    }
}

void WindowPicturePreloader::decodeFixedPictures()
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // Leaving here skips the signal, so a caller in waitUntilDecoded() runs into its timeout.
        if (threadShouldExit())
            return;

        const auto* name = BinaryData::namedResourceList[i];
        if (isClipStrip (name))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        if (auto picture = decodeForCache (data, size); picture.isValid())
            pictures.push_back (picture); // held, it never expires from the cache while we live
    }

    decoded.signal();
}

void WindowPicturePreloader::decodeDensePictures()
{
    for (int i = 0; i < BinaryData2x::namedResourceListSize; ++i)
    {
        if (threadShouldExit())
            return;

        int size = 0;
        const auto* data = BinaryData2x::getNamedResource (BinaryData2x::namedResourceList[i], size);
        if (auto picture = decodeForCache (data, size); picture.isValid())
            densePictures.push_back (picture);
    }

    denseDecoded.signal();
}

void WindowPicturePreloader::decodeRequestedClip (int request)
{
    const auto clip = VideoScreen::clipPicture (request / 3, request % 3);
    const auto key = (juce::int64) (juce::pointer_sized_int) clip.data;

    // A failed decode leaves an invalid image, so the same clip is tried again when next asked
    // for.
    if (prefetchedClip.isValid() && key == prefetchedKey)
        return;

    prefetchedClip = decodeForCache (clip.data, clip.size);
    prefetchedKey = key;
}
