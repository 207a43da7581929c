#pragma once

#include "screen/UserSettings.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points the per-user settings file into a fresh scratch folder for as long as it lives, so
// neither a test nor a benchmark ever reads or writes the real user's file. JUCE finds the file
// under the home folder, which it reads from HOME on every access (Linux).
class ScopedSettingsHome
{
public:
    ScopedSettingsHome()
        : folder (createUniqueTempFolder ("palimora-settings")),
          previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsHome()
    {
        if (previousHome.isEmpty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previousHome.toRawUTF8(), 1);

        folder.deleteRecursively();
    }

    juce::File settingsFile() const { return makeSettingsOptions().getDefaultFile(); }
    bool isRedirected() const { return settingsFile().isAChildOf (folder); }

    // Stores any text under the key, as another version or a hand edit might have left it.
    bool store (const juce::String& text) const
    {
        juce::PropertiesFile file (makeSettingsOptions());
        file.setValue (UserSettings::highSpeedKey, text);
        return file.save();
    }

    const juce::File folder;

private:
    const juce::String previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsHome)
};
