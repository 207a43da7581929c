// JUCE's own X11 declarations (its display connection, the XSETTINGS reader and the dynamically
// loaded Xlib) come with this switch, as for its plug-in wrappers; the plug-in links no Xlib itself.
#if defined(__linux__) || defined(__FreeBSD__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/DesktopScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr float largestScale = 4.0f;
constexpr double plainDpi = 96.0;

float held (double scale)
{
    return (float) std::clamp (scale, 1.0, (double) largestScale);
}

#if JUCE_LINUX || JUCE_BSD
// "Xft.dpi:\t192" among the resource lines, or an empty string.
juce::String resourceValue (const juce::String& resources, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (resources))
        if (line.upToFirstOccurrenceOf (":", false, false).trim() == name)
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

struct DesktopSettings
{
    int windowScalingFactor = -1;
    juce::String xftDpi;
};

std::optional<DesktopSettings> readDesktopSettings()
{
    // JUCE would fall back to display :0 without one named; a process given none has no desktop.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return std::nullopt;

    DesktopSettings found;
    auto* system = juce::XWindowSystem::getInstance();
    auto* display = system->getDisplay();
    if (display == nullptr)
        return std::nullopt;

    if (auto* settings = system->getXSettings())
    {
        const auto factor = settings->getSetting (juce::XWindowSystem::getWindowScalingFactorSettingName());
        if (factor.isValid())
            found.windowScalingFactor = factor.integerValue;
    }

    // The resource database xrdb keeps on the root window, as Xlib's XResourceManagerString reads it.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto property = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "RESOURCE_MANAGER");
    if (property != None)
    {
        const juce::XWindowSystemUtilities::GetXProperty resources (
            display, juce::X11Symbols::getInstance()->xDefaultRootWindow (display), property, 0, 1 << 20, false,
            XA_STRING);
        if (resources.success && resources.data != nullptr && resources.actualFormat == 8)
            found.xftDpi = resourceValue (
                juce::String::fromUTF8 ((const char*) resources.data, (int) resources.numItems), "Xft.dpi");
    }
    return found;
}
#endif
} // namespace

float DesktopScale::fromSettings (int windowScalingFactor, const juce::String& gdkScale, const juce::String& xftDpi)
{
    if (windowScalingFactor > 0)
        return held (windowScalingFactor);

    if (gdkScale.trim().containsOnly ("0123456789") && gdkScale.getIntValue() > 0)
        return held (gdkScale.getIntValue());

    const auto dpi = xftDpi.trim();
    if (dpi.isNotEmpty() && dpi.containsOnly ("0123456789.") && dpi.getDoubleValue() > 0.0)
        return held (std::round (dpi.getDoubleValue() / plainDpi * 4.0) / 4.0);

    return 1.0f;
}

float DesktopScale::forPlugInWindow()
{
#if JUCE_LINUX || JUCE_BSD
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return 1.0f;

    // Without a display there is no desktop, whatever the environment says.
    const auto settings = readDesktopSettings();
    if (! settings)
        return 1.0f;

    return fromSettings (settings->windowScalingFactor, juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", {}),
                         settings->xftDpi);
#else
    return 1.0f;
#endif
}
