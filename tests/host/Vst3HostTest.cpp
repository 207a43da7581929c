// Loads the built VST3 binary the way a Linux host does and checks what hosts and the VST3
// validator read of it: the program list and its program's name, and the latency right after a
// restore. The window's tests (Vst3Window) open the editor in an X window of this host's own and
// serve the host's run loop; they need an X server (tests/support/with-xvfb.sh).

#include "../support/TimerDescriptors.h"
#include "Vst2Parameters.h"
#include "Vst3HostSide.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

// Last: Xlib defines plain macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The SDK declares the window's interface ids; the host that uses them defines them.
namespace Steinberg
{
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
namespace Linux
{
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
DEF_CLASS_IID (IRunLoop)
} // namespace Linux
} // namespace Steinberg

using namespace vst3host;
using namespace vst2parameters; // the VST3 parameters come in the same order

namespace
{
// The bundle's Linux binary opened as hosts open it: ModuleEntry with its handle before the
// factory is asked for, ModuleExit before it is closed.
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& bundle)
    {
        const auto binary = bundle + "/Contents/x86_64-linux/Palimora.so";
        handle = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            loadError = dlerror();
            return;
        }

        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));

        if (entry == nullptr || moduleExit == nullptr || getFactory == nullptr)
            loadError = "ModuleEntry, ModuleExit or GetPluginFactory missing";
        else if (! (entered = entry (handle)))
            loadError = "ModuleEntry failed";
        else if ((pluginFactory = getFactory()) == nullptr)
            loadError = "GetPluginFactory gave no factory";
    }

    ~Vst3Module()
    {
        if (pluginFactory != nullptr)
            pluginFactory->release();
        if (entered)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // Whether the factory offers an audio effect; its class is then the one instances are made of.
    bool findEffectClass (TUID effectClass) const
    {
        for (int32 i = 0; pluginFactory != nullptr && i < pluginFactory->countClasses(); ++i)
        {
            PClassInfo info {};
            if (pluginFactory->getClassInfo (i, &info) == kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (effectClass, info.cid, sizeof (TUID));
                return true;
            }
        }

        return false;
    }

    IPluginFactory* pluginFactory = nullptr;
    std::string loadError;

private:
    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    bool entered = false;
};

constexpr double testRate = 44100.0;
constexpr int32 testBlock = 512;

// One block of silence, which hands the parameter changes set since the last block to the processor.
void processSilence (Instance& p)
{
    std::vector<float> inL (testBlock), inR (testBlock), outL (testBlock), outR (testBlock);
    p.process (inL.data(), inR.data(), outL.data(), outR.data(), testBlock, 0);
}

struct SavedLatencyCase
{
    const char* name;
    float mode, maxSize;
    bool timeAlign;
    uint32 latency; // at 44.1 kHz; before a block the host has given no tempo, which counts as 120 BPM
};

// A project's state as the plug-in saved it with those settings.
Bytes savedState (const SavedLatencyCase& c)
{
    Instance source;
    source.start (testRate, testBlock, Vst::kRealtime);
    source.setParameter (mode, c.mode);
    source.setParameter (maxSize, c.maxSize);
    source.setParameter (timeAlign, c.timeAlign ? 1.0 : 0.0);
    processSilence (source);
    return source.state();
}
} // namespace

// The validator's "Scan Programs" wants every program of every list named.
TEST (Vst3Binary, TheProgramListNamesItsOneProgram)
{
    Instance p;
    ASSERT_TRUE (p.valid());
    Ref<Vst::IUnitInfo> units;
    ASSERT_EQ (p.edit().queryInterface (Vst::IUnitInfo::iid, units.out()), kResultOk);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Vst::String128 name {};
    EXPECT_EQ (units->getProgramName (list.id, 0, name), kResultOk);
    EXPECT_EQ (narrow (name), "Default");
}

// A host that activates the plug-in, then restores a project's state and asks for the latency at
// once finds the latency of the restored settings, as does a host that restored first.
TEST (Vst3Binary, LatencyIsKnownAsSoonAsARestoredStateIs)
{
    const SavedLatencyCase cases[] {
        { "Millisecond, Medium", millisecondMode, mediumRange, true, 44100 },
        { "Millisecond, Large", millisecondMode, largeRange, true, 88200 },
        { "Beat", beatMode, mediumRange, true, 88200 },
        { "Time Align off", millisecondMode, largeRange, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto state = savedState (c);

        Instance restoredFirst;
        restoredFirst.restore (state);
        ASSERT_TRUE (restoredFirst.start (testRate, testBlock, Vst::kRealtime)) << c.name;
        EXPECT_EQ (restoredFirst.audio().getLatencySamples(), c.latency) << c.name;

        Instance activeFirst;
        ASSERT_TRUE (activeFirst.start (testRate, testBlock, Vst::kRealtime)) << c.name;
        activeFirst.restore (state);
        EXPECT_EQ (activeFirst.audio().getLatencySamples(), c.latency) << c.name;
    }
}

namespace
{
Display* hostDisplay = nullptr;

// Under a bare X server (no window manager) some of the plug-in's window property requests fail;
// Xlib's default handler would end the whole process for that.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// The window's frame as a Linux host offers it, with the host's run loop: the descriptors and
// timers the plug-in registers are served the way a host's window thread serves them.
class RunLoopFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    struct Watched
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    std::vector<Watched> watched;
    std::vector<Timer> timers;
    int timerDescriptorCalls = 0; // how often a timer descriptor was handed to the plug-in

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override { return view->onSize (newSize); }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        watched.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        watched.erase (
            std::remove_if (watched.begin(), watched.end(), [handler] (auto w) { return w.handler == handler; }),
            watched.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        const std::chrono::milliseconds interval ((long) ms);
        timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (auto t) { return t.handler == handler; }),
            timers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }

    // Lives as long as the test, so its reference count is not kept.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // One turn of the host's loop: waits up to 15 ms for a watched descriptor, hands each ready
    // one to its handler, runs the timers that are due and drains the host window's own events.
    void serve()
    {
        std::vector<pollfd> fds;
        for (const auto& w : watched)
            fds.push_back ({ w.fd, POLLIN, 0 });
        poll (fds.data(), fds.size(), 15);

        // A handler may register and unregister descriptors as it runs.
        const auto ready = watched;
        for (size_t i = 0; i < fds.size(); ++i)
        {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            timerDescriptorCalls += isTimerDescriptor (ready[i].fd) ? 1 : 0;
            ready[i].handler->onFDIsSet (ready[i].fd);
        }

        const auto now = std::chrono::steady_clock::now();
        for (auto& t : timers)
        {
            if (t.due > now)
                continue;
            t.due = now + t.interval;
            t.handler->onTimer();
        }

        while (XPending (hostDisplay) > 0)
        {
            XEvent event;
            XNextEvent (hostDisplay, &event);
        }
    }

    bool serveUntil (const std::function<bool()>& condition, std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            serve();
        }
        return true;
    }
};

// The animated screen's pixels in the host window (the 1x panel's area).
std::vector<char> screenPixels (Window window)
{
    XSync (hostDisplay, False);
    XImage* image = XGetImage (hostDisplay, window, 29, 27, 216, 517, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<char> pixels (image->data, image->data + (size_t) image->bytes_per_line * (size_t) image->height);
    XDestroyImage (image);
    return pixels;
}
} // namespace

// The window's tick comes from a timer descriptor the plug-in registers with the host's run loop:
// the screen animates while the host serves its loop, and the window takes every descriptor back
// when it is removed.
TEST (Vst3Window, AnimatesOnTheHostsRunLoopAndLeavesItWhenRemoved)
{
    ASSERT_NE (hostDisplay, nullptr) << "no X display";
    Instance p;
    ASSERT_TRUE (p.valid());
    Ref<IPlugView> view (p.edit().createView (Vst::ViewType::kEditor));
    ASSERT_TRUE (view);
    ASSERT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);

    RunLoopFrame frame;
    view->setFrame (&frame);
    ViewRect size {};
    ASSERT_EQ (view->getSize (&size), kResultOk);
    const auto window =
        XCreateSimpleWindow (hostDisplay, DefaultRootWindow (hostDisplay), 0, 0, (unsigned) size.getWidth(),
                             (unsigned) size.getHeight(), 0, BlackPixel (hostDisplay, 0), BlackPixel (hostDisplay, 0));
    XMapWindow (hostDisplay, window);
    XSync (hostDisplay, False);
    ASSERT_EQ (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID), kResultOk);

    frame.serveUntil ([] { return false; }, std::chrono::seconds (1));
    EXPECT_GT (frame.timerDescriptorCalls, 10) << "the window's tick never reached the host's run loop";
    const auto first = screenPixels (window);
    ASSERT_FALSE (first.empty());
    EXPECT_TRUE (frame.serveUntil ([&] { return screenPixels (window) != first; }, std::chrono::seconds (10)))
        << "the screen did not move while the host served its loop";

    view->removed();
    view->setFrame (nullptr);
    view = {};
    EXPECT_TRUE (frame.watched.empty()) << frame.watched.size() << " descriptors left with the host";
    EXPECT_TRUE (frame.timers.empty()) << frame.timers.size() << " timers left with the host";
    XDestroyWindow (hostDisplay, window);
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.vst3\n", argv[0]);
        return 2;
    }

    Vst3Module module (argv[1]);

    if (! module.loadError.empty() || ! module.findEffectClass (componentClass))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1],
                      module.loadError.empty() ? "no audio effect class" : module.loadError.c_str());
        return 1;
    }

    factory = module.pluginFactory;

    // The plug-in reads its user settings from the home folder: a scratch one keeps the user's
    // real file out of the test, and starts from the settings' defaults (the screen animating).
    char home[] = "/tmp/palimora-vst3-host.XXXXXX";
    if (mkdtemp (home) == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    XInitThreads();
    XSetErrorHandler (ignoreXError);
    hostDisplay = XOpenDisplay (nullptr); // only the window's tests need one

    const int result = RUN_ALL_TESTS();
    if (hostDisplay != nullptr)
        XCloseDisplay (hostDisplay);
    std::error_code notRemoved;
    std::filesystem::remove_all (home, notRemoved);
    return result;
}
