#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Decodes the window's pictures on a background thread as soon as a host loads the plug-in, so
// that opening a window finds them in the image cache instead of first decoding some 42 MB of
// pixels (a third of a second or more). One per process, shared by every instance through a
// SharedResourcePointer; the pictures stay decoded while any instance lives, so a window reopened
// long after it was closed opens just as fast.
//
// The screen's clip strips are left out: each is decoded when the screen first selects it, and
// only one is on show at a time.
class WindowPicturePreloader : private juce::Thread
{
public:
    WindowPicturePreloader();
    ~WindowPicturePreloader() override;

    // True once every picture is decoded and on its way to the image cache; waits up to the
    // given time for it (tests and benchmarks).
    bool waitUntilDecoded (int timeoutMilliseconds);

    // The number of bytes of pixels held while any instance lives.
    size_t heldPixelBytes() const;

    // The clip strips are the resources whose file names give their frame count ("-50frms-").
    static bool isClipStrip (const char* resourceName);

private:
    void run() override;

    std::vector<juce::Image> pictures; // written by the thread until `decoded` is signalled
    juce::WaitableEvent decoded { true };
};
