// Opens the built VST 2 binary's editor inside an X window of this host's own, the way a Linux host
// embeds it, and checks what that window shows against the editor painted in-process by
// palimora-screenshot: the whole panel at the reported size, following host automation, gone
// after closing and back after reopening; at 200 % from the desktop's resolution, from the
// host's scale opcode and from the user's window size, with real clicks at the scaled places. Needs an X server (run it under
// tests/support/with-xvfb.sh) and xdotool for the clicks.

#include "../support/ThreadWakeUps.h"
#include "OpcodeLog.h"
#include "PluginModule.h"
#include "Vst2Abi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib defines plain macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace vst2abi;

namespace
{
std::string pluginPath, screenshotTool, scratchFolder;

constexpr int editorWidth = 593, editorHeight = 610;

// How long a picture may take to appear; a busy machine is slow, a passing run much quicker.
constexpr auto pictureTimeout = std::chrono::seconds (30);

// Parameter indices and the normalised values the host sends for them.
enum
{
    triggerType = 3,
    mode = 4,
    maxSize = 5,
    timeAlign = 6,
    mix = 7,
    stuck = 8
};

//==============================================================================
// An RGB picture, from an X window or from a binary PPM file.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at (int x, int y) const { return rgb.data() + 3 * ((size_t) y * (size_t) width + (size_t) x); }
};

Picture readPpm (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();

    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0)
        return {};

    picture.rgb.resize ((size_t) picture.width * (size_t) picture.height * 3);
    in.read (reinterpret_cast<char*> (picture.rgb.data()), (std::streamsize) picture.rgb.size());
    return in ? picture : Picture {};
}

void writePpm (const Picture& picture, const std::string& path)
{
    std::ofstream out (path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write (reinterpret_cast<const char*> (picture.rgb.data()), (std::streamsize) picture.rgb.size());
}

// The animated screen and the flickering read-out change on their own, so they are left out.
// (x, y) is a pixel of a window drawn at `scale`; the areas are the 1x panel's.
bool isAnimated (int x, int y, double scale)
{
    const auto inside = [x, y, scale] (int left, int top, int w, int h) {
        return x + 1 > left * scale && y + 1 > top * scale && x < (left + w) * scale && y < (top + h) * scale;
    };
    return inside (29, 27, 216, 517) || inside (385, 521, 65, 16);
}

// Fraction of the panel's static pixels where a channel differs by more than smoothing and colour
// conversion of the same picture ever make.
double mismatch (const Picture& shown, const Picture& expected)
{
    constexpr int channelTolerance = 24;
    const auto scale = (double) expected.width / editorWidth;
    int compared = 0, differing = 0;

    for (int y = 0; y < expected.height; ++y)
    {
        for (int x = 0; x < expected.width; ++x)
        {
            if (isAnimated (x, y, scale))
                continue;

            const auto* a = shown.at (x, y);
            const auto* b = expected.at (x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs (a[c] - b[c]) > channelTolerance;

            ++compared;
            differing += differs ? 1 : 0;
        }
    }
    return (double) differing / compared;
}

constexpr double mismatchAllowed = 0.002;

std::string shellQuoted (const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return quoted + "'";
}

// The editor as palimora-screenshot paints it for the parameter defaults plus the given settings,
// at a window scale from 1 to 2.
Picture expectedPicture (const std::string& name, const std::vector<std::string>& settings,
                         const std::string& scale = "1")
{
    const auto path = scratchFolder + "/expected-" + name + ".ppm";
    std::string command = shellQuoted (screenshotTool) + " --defaults --wrapper vst --scale " + scale;
    for (const auto& setting : settings)
        command += " --set " + shellQuoted (setting);
    command += " " + shellQuoted (path);

    if (std::system (command.c_str()) != 0)
        return {};
    return readPpm (path);
}

//==============================================================================
// Under a bare X server (no window manager) some of the plug-in's window property requests fail;
// Xlib's default handler would end the whole process for that, so the host notes them instead.
std::map<int, int> xErrorsByRequest;

int noteXError (Display*, XErrorEvent* error)
{
    ++xErrorsByRequest[error->request_code];
    return 0;
}

// What the plug-in has told the host; the plug-in's own message thread may call in while no
// editor is open.
using HostLog = OpcodeLog;

HostLog hostLog;
Display* hostDisplay = nullptr;
Window hostWindow = 0;

std::intptr_t hostCallback (Effect*, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float)
{
    hostLog.record (opcode);
    switch (opcode)
    {
        case host::version: return 2400;
        case host::sizeWindow: XResizeWindow (hostDisplay, hostWindow, (unsigned) index, (unsigned) value); return 1;
        case host::canDo: return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0;
        default: return 0;
    }
}

//==============================================================================
// The plug-in loaded into this process, with a top-level X window ready to hold its editor.
class HostedEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (hostDisplay, nullptr) << "no X display";
        hostWindow = XCreateSimpleWindow (hostDisplay, DefaultRootWindow (hostDisplay), 0, 0, editorWidth, editorHeight,
                                          0, BlackPixel (hostDisplay, 0), BlackPixel (hostDisplay, 0));
        XSelectInput (hostDisplay, hostWindow, ExposureMask | StructureNotifyMask);
        XMapWindow (hostDisplay, hostWindow);
        XSync (hostDisplay, False);

        plugin.emplace (pluginPath, hostCallback);
        ASSERT_TRUE (plugin->isLoaded()) << plugin->loadError;
        effect = plugin->effect;
    }

    void TearDown() override
    {
        if (editorOpen)
            closeEditor();
        plugin.reset();
        XDestroyWindow (hostDisplay, hostWindow);
        XSync (hostDisplay, False);
        hostLog.clear();
    }

    std::intptr_t call (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr)
    {
        return plugin->call (opcode, index, value, ptr);
    }

    void openAtDoubleSize (const char* what);

    void openEditor()
    {
        EXPECT_NE (call (effect::editOpen, 0, 0, reinterpret_cast<void*> (hostWindow)), 0);
        editorOpen = true;
    }

    void closeEditor()
    {
        call (effect::editClose);
        editorOpen = false;
    }

    // What a host does between its own work: lets the plug-in run its messages and drains the
    // host window's events.
    void idle()
    {
        if (editorOpen)
            call (effect::editIdle);

        while (XPending (hostDisplay) > 0)
        {
            XEvent event;
            XNextEvent (hostDisplay, &event);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }

    bool idleUntil (const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + pictureTimeout;
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            idle();
        }
        return true;
    }

    Picture grab (int width, int height) const
    {
        XSync (hostDisplay, False);
        XImage* image =
            XGetImage (hostDisplay, hostWindow, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};

        Picture picture { width, height, std::vector<unsigned char> ((size_t) width * (size_t) height * 3) };
        const auto channel = [] (unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return (unsigned char) ((pixel >> shift) & 0xff);
        };

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                auto* out = picture.rgb.data() + 3 * ((size_t) y * (size_t) width + (size_t) x);
                out[0] = channel (pixel, image->red_mask);
                out[1] = channel (pixel, image->green_mask);
                out[2] = channel (pixel, image->blue_mask);
            }
        }
        XDestroyImage (image);
        return picture;
    }

    // Idles until the host window shows the expected panel, at the expected picture's size; on
    // failure the last grab is kept.
    void expectWindowShows (const Picture& expected, const std::string& name)
    {
        ASSERT_GE (expected.width, editorWidth) << "palimora-screenshot painted no " << name << " picture";
        ASSERT_GE (expected.height, editorHeight);

        Picture shown;
        double off = 1.0;
        const bool matched = idleUntil ([&] {
            shown = grab (expected.width, expected.height);
            off = shown.width == expected.width ? mismatch (shown, expected) : 1.0;
            return off <= mismatchAllowed;
        });

        if (! matched)
        {
            const auto kept = scratchFolder + "/shown-" + name + ".ppm";
            writePpm (shown, kept);
            ADD_FAILURE() << "the window never showed the " << name << " panel at " << expected.width << " x "
                          << expected.height << ": " << off * 100.0
                          << " % of its static pixels differ (last grab kept in " << kept << ")";
        }
    }

    // Idles until the host window holds the open editor at the given size.
    void expectEditorSized (int width, int height)
    {
        XWindowAttributes attributes {};
        const bool sized = idleUntil ([&] {
            const auto windows = editorWindows();
            return windows.size() == 1 && XGetWindowAttributes (hostDisplay, windows.front(), &attributes) != 0
                   && attributes.map_state == IsViewable && attributes.width == width && attributes.height == height;
        });
        EXPECT_TRUE (sized) << "the editor window is " << attributes.width << " x " << attributes.height << ", not "
                            << width << " x " << height;
    }

    // A click of the X server's pointer (xdotool's, through the XTEST extension) at a pixel of the
    // host window; then idles until the parameter holds the normalised value.
    void clickAndExpect (int x, int y, std::int32_t parameter, float normalised)
    {
        const auto command = "xdotool mousemove --window " + std::to_string (hostWindow) + " " + std::to_string (x)
                             + " " + std::to_string (y) + " click 1";
        ASSERT_EQ (std::system (command.c_str()), 0) << command;
        EXPECT_TRUE (idleUntil ([&] { return effect->getParameter (effect, parameter) == normalised; }))
            << "the click at " << x << "," << y << " left parameter " << parameter << " at "
            << effect->getParameter (effect, parameter);
    }

    std::vector<Window> editorWindows() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree (hostDisplay, hostWindow, &root, &parent, &children, &count);
        std::vector<Window> windows (children, children + count);
        if (children != nullptr)
            XFree (children);
        return windows;
    }

    std::optional<PluginModule> plugin;
    Effect* effect = nullptr;
    bool editorOpen = false;
};

//==============================================================================
TEST_F (HostedEditor, ReportsTheFixedWindowSizeBeforeOpening)
{
    EXPECT_NE (effect->flags & flags::hasEditor, 0);

    EditorRect* rect = nullptr;
    EXPECT_NE (call (effect::editGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, editorWidth);
    EXPECT_EQ (rect->bottom - rect->top, editorHeight);
}

TEST_F (HostedEditor, PaintsTheWholePanelIntoTheHostWindow)
{
    openEditor();

    XWindowAttributes attributes {};
    const bool shown = idleUntil ([&] {
        const auto windows = editorWindows();
        return windows.size() == 1 && XGetWindowAttributes (hostDisplay, windows.front(), &attributes) != 0
               && attributes.map_state == IsViewable;
    });
    ASSERT_TRUE (shown) << "no editor window shown inside the host's";
    EXPECT_EQ (attributes.width, editorWidth);
    EXPECT_EQ (attributes.height, editorHeight);

    expectWindowShows (expectedPicture ("defaults", {}), "defaults");
}

// Host automation reaches the open window within a tick or two, and moving the controls to
// follow it sends nothing back to the host. Each case goes on from the state the one before left,
// so every control is moved away from its default and back again.
TEST_F (HostedEditor, FollowsHostAutomation)
{
    struct Automation
    {
        std::int32_t index;
        float normalised;
    };

    struct Case
    {
        const char* name;
        std::vector<Automation> automation;
        std::vector<std::string> settings;
    };

    const Case cases[] {
        { "level-alternating", { { mode, 1.0f }, { triggerType, 0.5f } }, { "mode=2", "trigger type=1" } },
        { "large-align-stuck",
          { { maxSize, 1.0f }, { timeAlign, 1.0f }, { stuck, 1.0f } },
          { "mode=2", "trigger type=1", "time range=2", "Time Align=1", "Stuck=1" } },
        { "millisecond-random-small-mix",
          { { mode, 0.0f }, { triggerType, 1.0f }, { maxSize, 0.0f }, { stuck, 0.0f }, { mix, 0.4f } },
          { "mode=0", "trigger type=2", "time range=0", "Time Align=1", "Mix=40" } },
    };

    openEditor();
    expectWindowShows (expectedPicture ("defaults", {}), "defaults");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hostLog.clear();

        for (const auto& a : c.automation)
            effect->setParameter (effect, a.index, a.normalised);

        expectWindowShows (expectedPicture (c.name, c.settings), c.name);
        EXPECT_EQ (hostLog.count (host::automate), 0);
        EXPECT_EQ (hostLog.count (host::beginEdit), 0);
        EXPECT_EQ (hostLog.count (host::endEdit), 0);
    }
}

// The resource database on the root window, as xrdb leaves it for a high-density desktop; gone
// again when the test ends.
class ScopedRootResources
{
public:
    explicit ScopedRootResources (const std::string& resources)
        : property (XInternAtom (hostDisplay, "RESOURCE_MANAGER", False))
    {
        XChangeProperty (hostDisplay, DefaultRootWindow (hostDisplay), property, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (resources.data()), (int) resources.size());
        XSync (hostDisplay, False);
    }

    ~ScopedRootResources()
    {
        XDeleteProperty (hostDisplay, DefaultRootWindow (hostDisplay), property);
        XSync (hostDisplay, False);
    }

private:
    Atom property;
};

constexpr int doubleWidth = 2 * editorWidth, doubleHeight = 2 * editorHeight;

// A window that knows its scale before it opens reports the doubled size, so the host makes its
// window that size, and then shows the 200 % picture.
void HostedEditor::openAtDoubleSize (const char* what)
{
    EditorRect* rect = nullptr;
    EXPECT_NE (call (effect::editGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, doubleWidth);
    EXPECT_EQ (rect->bottom - rect->top, doubleHeight);

    XResizeWindow (hostDisplay, hostWindow, doubleWidth, doubleHeight);
    openEditor();
    expectEditorSized (doubleWidth, doubleHeight);
    expectWindowShows (expectedPicture ("defaults-200", {}, "2"), what);
}

// Xft.dpi 192 is how most Linux desktops say 200 %; no Linux host passes it on, so the window
// follows it itself, reports the doubled size before opening and takes clicks where it draws.
TEST_F (HostedEditor, FollowsTheDesktopScale)
{
    const ScopedRootResources resources ("Xft.antialias:\t1\nXft.dpi:\t192\n");
    openAtDoubleSize ("200 % desktop");

    clickAndExpect (2 * 350, 2 * 270, mode, 1.0f); // the Level plate
    clickAndExpect (2 * 480, 2 * 180, triggerType, 0.5f); // the Alternating plate
    clickAndExpect (2 * 526, 2 * 460, maxSize, 1.0f); // the Large key, uncovered in Level mode
}

// A host that scales (the vendor-specific scale opcode) resizes the open window through the
// host's own window-size request.
TEST_F (HostedEditor, FollowsTheHostScaleOpcode)
{
    openEditor();
    expectEditorSized (editorWidth, editorHeight);
    hostLog.clear();
    plugin->call (effect::vendorSpecific, contentScale::index, contentScale::value, nullptr, 2.0f);

    EXPECT_GE (hostLog.count (host::sizeWindow), 1);
    expectEditorSized (doubleWidth, doubleHeight);
    expectWindowShows (expectedPicture ("defaults-200", {}, "2"), "200 % host");
    clickAndExpect (2 * 490, 2 * 352, timeAlign, 1.0f);
}

// The user's window size in the settings file, as the screen's menu stores it (in the plain
// properties format the framework reads besides its compressed one); gone again afterwards.
class ScopedWindowSizeSetting
{
public:
    explicit ScopedWindowSizeSetting (const std::string& percent)
    {
        std::filesystem::create_directories (scratchFolder + "/.config/Vexmoor");
        std::ofstream out (file, std::ios::binary);
        const std::string key = "window_size";
        const char header[] { 'P', 'R', 'O', 'P', 1, 0, 0, 0 }; // the magic word and one property
        out.write (header, sizeof (header));
        out.write (key.c_str(), (std::streamsize) key.size() + 1);
        out.write (percent.c_str(), (std::streamsize) percent.size() + 1);
    }

    ~ScopedWindowSizeSetting() { std::remove (file.c_str()); }

private:
    const std::string file = scratchFolder + "/.config/Vexmoor/Palimora.vxmsettings";
};

TEST_F (HostedEditor, OpensAtTheUsersWindowSize)
{
    const ScopedWindowSizeSetting size ("200");
    openAtDoubleSize ("200 % user");
    clickAndExpect (2 * 349, 2 * 97, mode, 0.0f); // the Millisecond plate, from Beat
    clickAndExpect (2 * 490, 2 * 352, timeAlign, 1.0f);
}

TEST_F (HostedEditor, ClosingRemovesTheEditorAndReopeningPaintsItAgain)
{
    openEditor();
    const auto expected = expectedPicture ("defaults", {});
    expectWindowShows (expected, "defaults");

    closeEditor();
    EXPECT_TRUE (idleUntil ([this] { return editorWindows().empty(); })) << "the editor window outlived effEditClose";

    openEditor();
    expectWindowShows (expected, "reopened");
}

// The framework's timer thread's wake-ups in this process over a second of the host's idling.
long timerWakeUpsInASecond (const std::function<void()>& idle)
{
    const auto count = [] {
        long wakeUps = 0;
        for (const auto& [thread, switches] : threadWakeUps ("JUCE Timer"))
            wakeUps += switches;
        return wakeUps;
    };
    const auto before = count();
    for (const auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::seconds (1);)
        idle();
    return count() - before;
}

// While the window is open, a latency that a block finds reaches the host on the window's tick,
// which comes anyway, and nothing of the plug-in's wakes the framework's timer thread; once the
// window closes, the plug-in's own timer takes over again.
TEST_F (HostedEditor, TellsTheHostABlocksLatencyOnTheWindowsTickAndWithoutAWindow)
{
    plugin->call (effect::setSampleRate, 0, 0, nullptr, 44100.0f);
    call (effect::setBlockSize, 0, 512);
    call (effect::mainsChanged, 0, 1);
    // As a host's audio thread: a value set there reaches the processor's latency with the block.
    const auto playABlockWithTimeAlign = [this] (float on) {
        std::thread audio ([this, on] {
            std::vector<float> left (512), right (512);
            float* channels[] { left.data(), right.data() };
            effect->setParameter (effect, timeAlign, on);
            effect->processReplacing (effect, channels, channels, 512);
        });
        audio.join();
    };

    openEditor();
    expectWindowShows (expectedPicture ("defaults", {}), "defaults");
    playABlockWithTimeAlign (1.0f);
    EXPECT_TRUE (idleUntil ([this] { return effect->initialDelay > 0; })) << "the latency never reached the host";
    EXPECT_GT (hostLog.count (host::ioChanged), 0);

    // Only the thread's own wait (at most 100 ms) and the wrapper's four checks a second wake it:
    // 20 to 22 counted here. The window's tick, when it ran on the thread, made it 56, and the
    // plug-in's own latency timer beside it 107.
    EXPECT_LT (timerWakeUpsInASecond ([this] { idle(); }), 35);

    closeEditor();
    playABlockWithTimeAlign (0.0f);
    EXPECT_TRUE (idleUntil ([this] { return effect->initialDelay == 0; }))
        << "with the window closed the latency stayed at " << effect->initialDelay;
    call (effect::mainsChanged, 0, 0);
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.so path/to/palimora-screenshot\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    screenshotTool = argv[2];

    // The plug-in reads its user preference from the home folder; a scratch one keeps the user's
    // real file out of the test and holds the pictures.
    char folder[] = "/tmp/palimora-vst2-editor.XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return 2;
    scratchFolder = folder;
    setenv ("HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", (scratchFolder + "/.config").c_str(), 1);

    XInitThreads();
    XSetErrorHandler (noteXError);
    hostDisplay = XOpenDisplay (nullptr);

    const int result = RUN_ALL_TESTS();

    if (hostDisplay != nullptr)
        XCloseDisplay (hostDisplay);
    // A scratch folder that cannot be removed fails nothing.
    std::error_code notRemoved;
    if (result == 0)
        std::filesystem::remove_all (scratchFolder, notRemoved);
    else
        std::fprintf (stderr, "pictures kept in %s\n", folder);
    for (const auto& [request, count] : xErrorsByRequest)
        std::fprintf (stderr, "X protocol request %d failed %d times (noted, not fatal)\n", request, count);
    return result;
}
