// What one instance of the built VST 2 binary costs a host, printed, never judged: memory and CPU
// of an instance that plays without a window, and with its window open at 100 % or 200 % (the
// host's scale opcode) the time to the first painted frame, the peak memory and the CPU the idle
// window takes, beside what this host's own idle loop takes before the plug-in is loaded (its
// wake-ups are counted in the idle window's figure too). Each figure comes from a process of its
// own, so run it once per case:
//
//   palimora_vst2_weight_bench PALIMORA_VST_SO              (no window)
//   palimora_vst2_weight_bench PALIMORA_VST_SO --window 200 (needs an X display: tests/support/with-xvfb.sh)

#include "PluginModule.h"
#include "Vst2Abi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

// Last: Xlib defines plain macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace vst2abi;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 441; // 10 ms
constexpr auto playingTime = std::chrono::seconds (3);
constexpr auto idleTime = std::chrono::seconds (5);
constexpr auto hostIdleInterval = std::chrono::milliseconds (15);

Display* display = nullptr;
Window hostWindow = 0;

// Under a bare X server (no window manager) some of the plug-in's window property requests fail;
// Xlib's default handler would end the whole process for that.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

std::intptr_t hostCallback (Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float)
{
    switch (opcode)
    {
        case host::version: return 2400;
        case host::sizeWindow:
            if (display != nullptr)
                XResizeWindow (display, hostWindow, (unsigned) index, (unsigned) value);
            return 1;
        case host::canDo: return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0;
        default: return 0;
    }
}

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM"), or how many threads run ("Threads").
double statusValue (const std::string& key)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (key + ":", 0) == 0)
        {
            const auto value = std::strtod (line.c_str() + key.size() + 1, nullptr);
            return key == "Threads" ? value : value / 1024.0;
        }
    return -1.0;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Blocks of noise at the pace a host plays them, for `duration`.
void play (Effect* effect, std::chrono::steady_clock::duration duration)
{
    std::vector<float> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    float* inputs[] { left.data(), right.data() };
    float* outputs[] { outLeft.data(), outRight.data() };
    unsigned seed = 1;
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto next = std::chrono::steady_clock::now(); next < end; next += std::chrono::milliseconds (10))
    {
        for (int i = 0; i < blockSize; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            left[(size_t) i] = right[(size_t) i] = (float) (seed >> 8) / 16777216.0f - 0.5f;
        }
        effect->processReplacing (effect, inputs, outputs, blockSize);
        std::this_thread::sleep_until (next);
    }
}

// True once the host window has the editor's size and most of a sparse grid over it is no longer
// the black it was made with. The grid's rows are read one pixel high: reading the whole window
// (5.8 MB at 200 %) on every idle call took the host's thread tens of milliseconds each time, time
// the plug-in, whose window work runs on that thread, had to wait through.
bool windowIsPainted (int width, int height)
{
    XSync (display, False);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, hostWindow, &attributes) == 0 || attributes.width != width
        || attributes.height != height)
        return false;

    int painted = 0, looked = 0;
    for (int y = 8; y < height; y += 32)
    {
        XImage* row = XGetImage (display, hostWindow, 0, y, (unsigned) width, 1, AllPlanes, ZPixmap);
        if (row == nullptr)
            return false;
        for (int x = 8; x < width; x += 16, ++looked)
            painted += XGetPixel (row, x, 0) != 0 ? 1 : 0;
        XDestroyImage (row);
    }
    return painted * 2 > looked;
}

// One round of the host's idle loop: the plug-in's editor idle call, when there is a plug-in,
// then the host window's events and a sleep.
void hostIdle (PluginModule* plugin)
{
    if (plugin != nullptr)
        plugin->call (effect::editIdle);
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
    }
    std::this_thread::sleep_for (hostIdleInterval);
}

// The share of a core the process takes over `idleTime` of host idle rounds.
double idleShare (PluginModule* plugin)
{
    const auto idleStart = std::chrono::steady_clock::now();
    const auto cpuAtIdleStart = cpuSeconds();
    while (std::chrono::steady_clock::now() - idleStart < idleTime)
        hostIdle (plugin);
    return (cpuSeconds() - cpuAtIdleStart) / secondsSince (idleStart);
}

// The host window, made and mapped; false without an X display.
bool openHostWindow()
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display: run under tests/support/with-xvfb.sh\n");
        return false;
    }
    XSetErrorHandler (ignoreXError);
    hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 593, 610, 0, BlackPixel (display, 0),
                                      BlackPixel (display, 0));
    XMapWindow (display, hostWindow);
    XSync (display, False);
    return true;
}

int benchWithoutWindow (PluginModule& plugin, double cpuBeforeLoad, double threadsBeforeLoad)
{
    play (plugin.effect, playingTime);
    std::printf ("no window, after %d s of 10 ms blocks: resident %.1f MB, peak %.1f MB, CPU since loading %.3f s, "
                 "threads started %.0f\n",
                 (int) playingTime.count(), statusValue ("VmRSS"), statusValue ("VmHWM"), cpuSeconds() - cpuBeforeLoad,
                 statusValue ("Threads") - threadsBeforeLoad);
    return 0;
}

int benchWithWindow (PluginModule& plugin, int percent)
{
    const int width = 593 * percent / 100, height = 610 * percent / 100;

    // As a host that knows its scale before the window opens: it asks for the editor's size and
    // makes its window that size before it opens the editor in it.
    const auto requested = std::chrono::steady_clock::now();
    const auto cpuAtRequest = cpuSeconds();
    plugin.call (effect::vendorSpecific, contentScale::index, contentScale::value, nullptr, (float) percent / 100.0f);
    EditorRect* rect = nullptr;
    if (plugin.call (effect::editGetRect, 0, 0, &rect) != 0 && rect != nullptr)
        XResizeWindow (display, hostWindow, (unsigned) (rect->right - rect->left),
                       (unsigned) (rect->bottom - rect->top));
    plugin.call (effect::editOpen, 0, 0, reinterpret_cast<void*> (hostWindow));

    while (! windowIsPainted (width, height))
    {
        if (secondsSince (requested) > 60.0)
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, hostWindow, &attributes);
            std::fprintf (stderr, "the %d x %d window was not painted within a minute; the host window is %d x %d\n",
                          width, height, attributes.width, attributes.height);
            return 1;
        }
        hostIdle (&plugin);
    }
    const auto firstFrame = secondsSince (requested);
    const auto firstFrameCpu = cpuSeconds() - cpuAtRequest;

    // Let the first frame's aftermath settle, then take the idle window's share of a core.
    for (const auto settle = std::chrono::steady_clock::now(); secondsSince (settle) < 1.0;)
        hostIdle (&plugin);
    const auto windowShare = idleShare (&plugin);

    std::printf ("window at %d %%: first painted frame %.3f s after the request (%.3f s of CPU), idle %.2f %% of a "
                 "core, resident %.1f MB, peak %.1f MB\n",
                 percent, firstFrame, firstFrameCpu, 100.0 * windowShare, statusValue ("VmRSS"), statusValue ("VmHWM"));

    plugin.call (effect::editClose);
    XDestroyWindow (display, hostWindow);
    XCloseDisplay (display);
    display = nullptr;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const bool withWindow = argc == 4 && std::strcmp (argv[2], "--window") == 0;
    if (argc != 2 && ! withWindow)
    {
        std::fprintf (stderr, "usage: %s PALIMORA_VST_SO [--window PERCENT]\n", argv[0]);
        return 2;
    }

    // The plug-in's message thread and this host both talk to Xlib.
    XInitThreads();
    if (withWindow)
    {
        if (! openHostWindow())
            return 1;
        std::printf ("the host's own idle loop, every %d ms, before loading the plug-in: %.2f %% of a core\n",
                     (int) hostIdleInterval.count(), 100.0 * idleShare (nullptr));
    }

    const auto cpuBeforeLoad = cpuSeconds();
    const auto threadsBeforeLoad = statusValue ("Threads");
    PluginModule plugin (argv[1], hostCallback);
    if (! plugin.isLoaded())
    {
        std::fprintf (stderr, "%s\n", plugin.loadError.c_str());
        return 1;
    }
    plugin.call (effect::setSampleRate, 0, 0, nullptr, (float) sampleRate);
    plugin.call (effect::setBlockSize, 0, blockSize);
    plugin.call (effect::mainsChanged, 0, 1);

    return withWindow ? benchWithWindow (plugin, std::atoi (argv[3]))
                      : benchWithoutWindow (plugin, cpuBeforeLoad, threadsBeforeLoad);
}
