#include "settings/UserSettings.h"

#include <algorithm>

juce::PropertiesFile::Options makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Palimora";
    options.filenameSuffix = ".vxmsettings";
    options.folderName = "Vexmoor";
    options.osxLibrarySubFolder = {};
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;
    return options;
}

namespace
{
#if JUCE_LINUX || JUCE_BSD
// The XDG base-directory rule: a relative or empty XDG_CONFIG_HOME is to be ignored.
juce::File configHome()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (configured.startsWithChar ('/'))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

// Earlier builds used the framework's default for the options: a visible ~/Vexmoor folder.
juce::File oldSettingsFile()
{
    return makeSettingsOptions().getDefaultFile();
}

// Removes the old folder only when the move left it empty: other files there are not ours.
void removeOldFolderIfEmpty (const juce::File& folder)
{
    if (folder.isDirectory() && ! folder.isSymbolicLink())
        folder.deleteFile();
}

// The file this access uses, after moving an old one into place; the old folder goes with it.
juce::File currentSettingsFile()
{
    const auto file = UserSettings::settingsFile();
    const auto oldFile = oldSettingsFile();
    const auto moving = ! file.exists() && oldFile.existsAsFile();
    const auto result = UserSettings::fileAfterMovingOldOne (file, oldFile);

    if (moving && result == file)
        removeOldFolderIfEmpty (oldFile.getParentDirectory());

    return result;
}

// The properties object lives only for the access: destroying it writes any change.
template <typename Access>
auto withUserSettings (Access&& access)
{
    juce::PropertiesFile file (currentSettingsFile(), makeSettingsOptions());
    return access (file);
}
#else
// The properties object lives only for the access: destroying it writes any change.
template <typename Access>
auto withUserSettings (Access&& access)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (makeSettingsOptions());
    return access (*properties.getUserSettings());
}
#endif
} // namespace

juce::File UserSettings::settingsFolder()
{
#if JUCE_LINUX || JUCE_BSD
    return configHome().getChildFile (makeSettingsOptions().folderName);
#else
    return makeSettingsOptions().getDefaultFile().getParentDirectory();
#endif
}

juce::File UserSettings::settingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    const auto options = makeSettingsOptions();
    return settingsFolder().getChildFile (options.applicationName + options.filenameSuffix);
#else
    return makeSettingsOptions().getDefaultFile();
#endif
}

juce::File UserSettings::fileAfterMovingOldOne (const juce::File& file, const juce::File& oldFile)
{
    if (file.exists() || ! oldFile.existsAsFile())
        return file;

    if (file.getParentDirectory().createDirectory() && oldFile.moveFileTo (file))
        return file;

    // Another instance may have moved it meanwhile.
    return file.exists() ? file : oldFile;
}

bool UserSettings::isWindowSize (int percent)
{
    return std::find (windowSizes.begin(), windowSizes.end(), percent) != windowSizes.end();
}

bool UserSettings::readHighSpeedFlag()
{
    return withUserSettings ([] (juce::PropertiesFile& file) { return file.getBoolValue (highSpeedKey, true); });
}

juce::String UserSettings::readHighSpeedText()
{
    return withUserSettings ([] (juce::PropertiesFile& file) { return file.getValue (highSpeedKey, "1"); });
}

void UserSettings::writeHighSpeed (bool on)
{
    withUserSettings ([on] (juce::PropertiesFile& file) { file.setValue (highSpeedKey, on ? "1" : "0"); });
}

int UserSettings::readWindowSize()
{
    const auto stored = withUserSettings ([] (juce::PropertiesFile& file) { return file.getValue (windowSizeKey); });

    // Compared as text, so " 125", "125.0" or "0125" count as damage rather than a size.
    for (const auto percent : windowSizes)
        if (stored == juce::String (percent))
            return percent;

    return defaultWindowSize;
}

void UserSettings::writeWindowSize (int percent)
{
    if (isWindowSize (percent))
        withUserSettings ([percent] (juce::PropertiesFile& file) { file.setValue (windowSizeKey, percent); });
}
