#pragma once

#include <juce_core/juce_core.h>

// How much the desktop enlarges windows, for a plug-in window on Linux. JUCE 7 gives the desktop's
// scale on Linux only to standalone apps (its Displays report 1 inside a plug-in), and most Linux
// hosts send no scale of their own, so the window reads the desktop's settings itself. On Windows
// the wrapper passes the monitor's scale in as the host scale, and in the Standalone the window's
// peer applies the desktop scale, so both get 1 here.
namespace DesktopScale
{
// What the running desktop asks for; 1 outside a Linux plug-in or without an X display.
float forPlugInWindow();

// The rule, from what a desktop may set, first found wins: the XSETTINGS window scaling factor
// (GNOME, Xfce; what JUCE reads for standalone apps), the GDK_SCALE variable (GTK without a
// settings daemon), the Xft.dpi resource over 96 (KDE, i3 and most others) to the nearest
// quarter. Missing, malformed or non-positive values are skipped; the result lies in 1..4.
float fromSettings (int windowScalingFactor, const juce::String& gdkScale, const juce::String& xftDpi);
} // namespace DesktopScale
