// A window on the desktop as the framework's Linux window code (patched at build time) runs it:
// with nothing to paint it lets the framework's timer thread sleep instead of waking at the
// display's refresh rate, and a repaint asked for is still painted at once. The animated screen
// paints each frame on its own tick, so the refresh timer is not woken for it as well.

#include "screen/VideoScreen.h"
#include "tests/support/ThreadWakeUps.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
long timerThreadWakeUps()
{
    long wakeUps = 0;
    for (const auto& [thread, count] : threadWakeUps ("JUCE Timer"))
        wakeUps += count;
    return wakeUps;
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
} // namespace

TEST (DesktopWindow, WithNothingToPaintTheTimerThreadSleepsAndARepaintStillComesAtOnce)
{
    CountedPaints window;
    window.setSize (200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (500); // mapped and first painted
    ASSERT_GE (window.paints, 1);

    const auto before = timerThreadWakeUps();
    messages->runDispatchLoopUntil (1000);
    // Its own wait is at most 100 ms: about ten wake-ups a second, each counted once or twice.
    // At a display's 60 Hz it would be more than a hundred.
    EXPECT_LT (timerThreadWakeUps() - before, 40);

    // Painted within 100 ms (perhaps with a late expose of the new window in the same while).
    const auto paintsBefore = window.paints;
    window.repaint();
    messages->runDispatchLoopUntil (100);
    EXPECT_GT (window.paints, paintsBefore);
}

TEST (DesktopWindow, AnAnimatedScreenPaintsOnItsTickWithoutWakingTheRefreshTimer)
{
    juce::LookAndFeel_V3 lookAndFeel;
    VideoScreen screen (lookAndFeel);
    screen.setHighSpeed (true);
    screen.panel.sizeValue = 1.0; // the loop runs through the whole clip
    screen.setOpaque (true);
    screen.addToDesktop (0);
    screen.setVisible (true);
    auto* messages = juce::MessageManager::getInstance();
    messages->runDispatchLoopUntil (500);

    const auto before = timerThreadWakeUps();
    const auto frameBefore = screen.frameIndex;
    messages->runDispatchLoopUntil (1000);
    ASSERT_NE (screen.frameIndex, frameBefore);
    // About fifteen ticks, each waking the thread to post it and again as it is handled, with its
    // own wait of at most 100 ms: 45 to 60 counted here. A refresh after each tick doubles that
    // (90 to 125 counted).
    EXPECT_LT (timerThreadWakeUps() - before, 75);
}
