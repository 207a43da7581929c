// A window on the desktop as the framework's Linux window code (patched at build time) runs it,
// served as a host serves it: asleep in the event loop's poll until something is ready. With
// nothing to paint the window's refresh wakes the message thread about once a second instead of
// at the display's refresh rate, and a repaint asked for is still painted at once. The animated
// screen paints each frame on the window's tick, which the event loop finds on a timer
// descriptor: no other thread wakes to post the tick or to refresh after it.

#include "screen/VideoScreen.h"
#include "screen/WindowTick.h"
#include "tests/support/ThreadWakeUps.h"
#include "tests/support/TimerDescriptors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its Linux event loop (juce_linux_Messaging.cpp), which its plug-in
// message thread runs too: dispatches what is ready, or sleeps in poll until something is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
long sum (const std::map<std::string, long>& wakeUps)
{
    long total = 0;
    for (const auto& [thread, count] : wakeUps)
        total += count;
    return total;
}

long thisThreadsWakeUps()
{
    return threadWakeUps().at (std::to_string (::gettid()));
}

struct WakeUps
{
    long messageThread = 0;
    long timerThread = 0; // the framework's, which its own wait wakes ten times a second
};

// How often this thread, serving the event loop for `milliseconds`, and the framework's timer
// thread woke meanwhile.
WakeUps wakeUpsWhileServing (juce::uint32 milliseconds)
{
    const auto messageBefore = thisThreadsWakeUps();
    const auto timerBefore = sum (threadWakeUps ("JUCE Timer"));
    const auto end = juce::Time::getMillisecondCounter() + milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
    return { thisThreadsWakeUps() - messageBefore, sum (threadWakeUps ("JUCE Timer")) - timerBefore };
}

struct CountedPaints : public juce::Component
{
    CountedPaints() { setOpaque (true); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }
    int paints = 0;
};

// The window's part: ticks the screen on the window's tick, and notes each tick after which a
// timer faster than the tick (the window's refresh, sped up for a repaint) was left running.
struct ScreenOnTheWindowsTick : public WindowTick
{
    explicit ScreenOnTheWindowsTick (VideoScreen& s)
        : screen (s)
    {
        startTimer (windowLayout::tickMilliseconds);
    }
    ~ScreenOnTheWindowsTick() override { stopTimer(); }
    void timerCallback() override
    {
        ++ticks;
        screen.tick();
        const auto periods = timerDescriptorPeriods();
        if (std::any_of (periods.begin(), periods.end(),
                         [] (long ms) { return ms > 0 && ms < windowLayout::tickMilliseconds; }))
            ++ticksLeavingARefresh;
    }
    VideoScreen& screen;
    int ticks = 0;
    int ticksLeavingARefresh = 0;
};
} // namespace

TEST (DesktopWindow, WithNothingToPaintTheMessageThreadSleepsAndARepaintStillComesAtOnce)
{
    CountedPaints window;
    window.setSize (200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500); // mapped and first painted
    ASSERT_GE (window.paints, 1);

    // About one refresh a second, at the display's 60 Hz it would be sixty.
    EXPECT_LT (wakeUpsWhileServing (1000).messageThread, 8);

    // Painted within 100 ms (perhaps with a late expose of the new window in the same while).
    const auto paintsBefore = window.paints;
    window.repaint();
    wakeUpsWhileServing (100);
    EXPECT_GT (window.paints, paintsBefore);
}

TEST (DesktopWindow, AnAnimatedScreenPaintsOnTheWindowsTickWithoutWakingTheTimerThread)
{
    juce::LookAndFeel_V3 lookAndFeel;
    VideoScreen screen (lookAndFeel);
    screen.setHighSpeed (true);
    screen.panel.sizeValue = 1.0; // the loop runs through the whole clip
    screen.setOpaque (true);
    screen.addToDesktop (0);
    screen.setVisible (true);
    ScreenOnTheWindowsTick tick (screen);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    const auto ticksBefore = tick.ticks;
    const auto frameBefore = screen.frameIndex;
    const auto wakeUps = wakeUpsWhileServing (1000);
    ASSERT_NE (screen.frameIndex, frameBefore);
    EXPECT_GE (tick.ticks - ticksBefore, 5);
    // Each frame is painted on its tick, and the refresh its repaint asked for slows again at once;
    // now and then, on a busy machine, the server has not yet taken the last frame, and the
    // refresh paints this one a little later.
    EXPECT_LT (tick.ticksLeavingARefresh * 4, tick.ticks) << tick.ticksLeavingARefresh << " left a refresh";
    // On the framework's timer each tick woke the timer thread to post it and again as it was
    // handled, and the refresh a repaint asked for woke it twice more: 45 or more a second against
    // the ten of its own wait.
    EXPECT_LT (wakeUps.timerThread, 25);
}
