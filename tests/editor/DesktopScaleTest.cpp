// Which of a Linux desktop's settings sets a plug-in window's scale, and what a bad value does.

#include "editor/DesktopScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// One desktop and the scale expected for it. A factor of -1 stands for no settings daemon, and an
// empty text for a setting that is absent.
struct Case
{
    const char* what;
    int windowScalingFactor;
    const char* gdkScale;
    const char* xftDpi;
    float scale;
};

TEST (DesktopScale, TheFirstUsableSettingWins)
{
    // The daemon's factor comes first, then GDK_SCALE, then the dpi, each passed over when
    // unusable. A dpi is divided by 96 and rounded to a quarter: 130 gives 1.35, so 1.25. The
    // result is held between 1 and 4, so 9600 dpi gives 4 and not 100.
    const Case cases[] {
        { "nothing set", -1, "", "", 1.0f },
        { "settings daemon", 2, "3", "96", 2.0f },
        { "GDK_SCALE without a daemon", -1, "2", "144", 2.0f },
        { "GDK_SCALE 0 is no choice", 0, "0", "192", 2.0f },
        { "Xft.dpi 192", -1, "", "192", 2.0f },
        { "Xft.dpi 144", -1, "", " 144\t", 1.5f },
        { "Xft.dpi 120", -1, "", "120", 1.25f },
        { "Xft.dpi to the nearest quarter", -1, "", "130", 1.25f },
        { "Xft.dpi below 96 leaves the window at 1x", -1, "", "72", 1.0f },
        { "a fractional GDK_SCALE is not GDK's", -1, "1.5", "", 1.0f },
        { "words are skipped", -1, "big", "lots", 1.0f },
        { "a negative dpi is skipped", -1, "", "-192", 1.0f },
        { "held to four times", 8, "", "", 4.0f },
        { "huge dpi held too", -1, "", "9600", 4.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (DesktopScale::fromSettings (c.windowScalingFactor, c.gdkScale, c.xftDpi), c.scale) << c.what;
}

// A process told of no display has no desktop to follow, whatever else its environment says.
TEST (DesktopScale, WithoutADisplayThereIsNoDesktopToFollow)
{
    // An unset variable is kept as an empty text, which restore() takes as the sign to unset it
    // again.
    const auto keep = [] (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); };
    const auto restore = [] (const char* name, const juce::String& value) {
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    };
    const auto display = keep ("DISPLAY"), gdkScale = keep ("GDK_SCALE");

    unsetenv ("DISPLAY");
    // Followed, this would give 2, so a scale of 1 can only come from the missing display.
    setenv ("GDK_SCALE", "2", 1);
    const auto scale = DesktopScale::forPlugInWindow();
    restore ("DISPLAY", display);
    restore ("GDK_SCALE", gdkScale);

    EXPECT_FLOAT_EQ (scale, 1.0f);
}
} // namespace
