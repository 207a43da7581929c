#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The one preference kept per user outside the host project: whether the video screen
// animates. The file is opened, used and closed again on every access, so a change is on disk
// at once and no handle is held between accesses. A missing, corrupt or unreadable file reads
// as if the key were missing (animation on); a failed write goes unreported.

// Palimora.vxmsettings in the "Vexmoor" folder of the user's application data (on Linux,
// ~/Vexmoor), compressed binary.
juce::PropertiesFile::Options makeSettingsOptions();

namespace UserSettings
{
inline constexpr const char* highSpeedKey = "highspeed_UI";

// As the screen reads it when it is built: the stored text as an integer, non-zero = on.
bool readHighSpeedFlag();

// As the editor reads it afterwards: the stored text, "1" when missing.
juce::String readHighSpeedText();

// Stores "1" or "0".
void writeHighSpeed (bool on);
} // namespace UserSettings
