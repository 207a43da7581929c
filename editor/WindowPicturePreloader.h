#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

// Decodes the window's pictures on a background thread as soon as a host loads the plug-in, so
// that opening a window finds them in the image cache instead of first decoding some 42 MB of
// pixels (a third of a second or more). One per process, shared by every instance through a
// SharedResourcePointer; the pictures stay decoded while any instance lives, so a window reopened
// long after it was closed opens just as fast.
//
// Of the screen's nine clip strips (22 MB each, one on show at a time) only the one asked for
// last is decoded ahead: the one a freshly created or restored instance would show. The others
// are decoded when the screen first selects them.
//
// The twice-as-dense twins of the pictures are decoded only once a window is shown above 100 %
// and asks for them; a process that only ever shows 100 % never decodes them.
class WindowPicturePreloader : private juce::Thread
{
public:
    WindowPicturePreloader();
    ~WindowPicturePreloader() override;

    // Asks for the clip of this mode and trigger type to be decoded next, replacing the clip
    // asked for before. Not for the audio thread: it wakes the decoding thread.
    void prefetchClip (int modeIndex, int triggerTypeIndex);

    // Asks for the dense twins to be decoded as well, after the pictures; from then on they are
    // held like them. Only the first call does anything. Not for the audio thread.
    void preloadDensePictures();

    // True once every picture but the clips is decoded and on its way to the image cache; waits
    // up to the given time for it (tests and benchmarks).
    bool waitUntilDecoded (int timeoutMilliseconds);

    // The same for the dense twins, once asked for.
    bool waitUntilDenseDecoded (int timeoutMilliseconds);

    // The number of bytes of pixels held while any instance lives, the prefetched clip aside.
    size_t heldPixelBytes() const;

    // True for the embedded resources the screen uses as clip strips.
    static bool isClipStrip (const char* resourceName);

private:
    void run() override;
    void decodeFixedPictures();
    void decodeDensePictures();
    void decodeRequestedClip (int request);

    static constexpr int noRequest = -1;
    std::atomic<int> requestedClip { noRequest }; // mode * 3 + trigger type

    std::vector<juce::Image> pictures; // written by the thread until `decoded` is signalled
    juce::WaitableEvent decoded { true };
    std::atomic<bool> densePicturesRequested { false };
    std::vector<juce::Image> densePictures; // written by the thread until `denseDecoded` is signalled
    juce::WaitableEvent denseDecoded { true };
    juce::Image prefetchedClip; // the thread's own
    juce::int64 prefetchedKey = 0;
};
