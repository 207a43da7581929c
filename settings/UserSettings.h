#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// The preferences kept per user outside the host project: whether the video screen animates and
// the window size the user picked. The file is opened, used and closed again on every access, so
// a change is on disk at once and no handle is held between accesses. A missing, corrupt or
// unreadable file reads as if its keys were missing (animation on, 100 %); a failed write goes
// unreported.

// Palimora.vxmsettings in a "Vexmoor" folder, compressed binary. On Windows the folder is in the
// user's application data (%APPDATA%\Vexmoor); on Linux see UserSettings::settingsFile.
juce::PropertiesFile::Options makeSettingsOptions();

namespace UserSettings
{
inline constexpr const char* highSpeedKey = "highspeed_UI";
inline constexpr const char* windowSizeKey = "window_size";

// The window sizes offered, in percent of the 593 x 610 window; the first is the default.
inline constexpr std::array<int, 5> windowSizes { 100, 125, 150, 175, 200 };
inline constexpr int defaultWindowSize = windowSizes[0];

bool isWindowSize (int percent);

// The folder of Vexmoor's per-user files, this one and the Standalone's audio settings. On Linux:
// $XDG_CONFIG_HOME/Vexmoor, or ~/.config/Vexmoor when that variable is unset, empty or not an
// absolute path. Elsewhere: the folder of the default file of makeSettingsOptions.
juce::File settingsFolder();

// Where the file belongs: Palimora.vxmsettings in settingsFolder(). On Linux a file that earlier
// builds left in ~/Vexmoor is moved there by the first access that finds none at this place; while
// it cannot be moved it is used where it is.
juce::File settingsFile();

// The file to use when a settings file belongs at `file` but an earlier build kept it at
// `oldFile`: `oldFile` is moved to `file` (creating its folder) when it exists and nothing is at
// `file` yet. A file at `file` always wins, so the move happens at most once and an old file
// written later by an older build is left alone. When the move fails the old file is returned, so
// the settings are never lost.
juce::File fileAfterMovingOldOne (const juce::File& file, const juce::File& oldFile);

// As the screen reads it when it is built: the stored text as an integer, non-zero = on.
bool readHighSpeedFlag();

// As the editor reads it afterwards: the stored text, "1" when missing.
juce::String readHighSpeedText();

// Stores "1" or "0".
void writeHighSpeed (bool on);

// The stored text when it is exactly one of windowSizes ("125"); otherwise the default.
int readWindowSize();

// Stores the percent as text, leaving every other key as it was; a size not offered is not stored.
void writeWindowSize (int percent);
} // namespace UserSettings
