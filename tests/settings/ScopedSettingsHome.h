#pragma once

#include "settings/UserSettings.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>

// Sets or clears an environment variable for as long as it lives, then restores what was there.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, std::optional<juce::String> value)
        : name (variableName),
          previous (read (variableName))
    {
        assign (value);
    }

    ~ScopedEnvironmentVariable() { assign (previous); }

private:
    static std::optional<juce::String> read (const char* variableName)
    {
        if (const auto* text = std::getenv (variableName))
            return juce::String::fromUTF8 (text);

        return std::nullopt;
    }

    void assign (const std::optional<juce::String>& value) const
    {
        if (value.has_value())
            setenv (name, value->toRawUTF8(), 1);
        else
            unsetenv (name);
    }

    const char* const name;
    const std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

// Points the per-user settings file into a fresh scratch folder for as long as it lives, so
// neither a test nor a benchmark ever reads or writes the real user's file. The file is found
// from HOME and XDG_CONFIG_HOME on every access (Linux); the latter is cleared, so the file lives
// in the scratch home's .config.
class ScopedSettingsHome
{
public:
    ScopedSettingsHome()
        : folder (createUniqueTempFolder ("palimora-settings"))
    {}
    ~ScopedSettingsHome() { folder.deleteRecursively(); }

    juce::File settingsFile() const { return UserSettings::settingsFile(); }
    bool isRedirected() const { return settingsFile().isAChildOf (folder); }

    // Where earlier builds kept the file on Linux.
    juce::File oldSettingsFile() const { return folder.getChildFile ("Vexmoor").getChildFile ("Palimora.vxmsettings"); }

    // Stores any text under a key, as another version or a hand edit might have left it.
    bool store (const juce::String& text, const char* key = UserSettings::highSpeedKey) const
    {
        return storeAt (settingsFile(), { { key, text } });
    }

    static bool storeAt (const juce::File& file, std::initializer_list<std::pair<const char*, juce::String>> values)
    {
        juce::PropertiesFile properties (file, makeSettingsOptions());

        for (const auto& [key, text] : values)
            properties.setValue (key, text);

        return properties.save();
    }

    const juce::File folder;

private:
    const ScopedEnvironmentVariable home { "HOME", folder.getFullPathName() };
    const ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", std::nullopt };

    JUCE_DECLARE_NON_COPYABLE (ScopedSettingsHome)
};
