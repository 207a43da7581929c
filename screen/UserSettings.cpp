/*
 * Keeps one on/off preference in a per-user JUCE properties file. Both readers and the writer pass
 * a small lambda to one helper, which builds the file object from the shared options and destroys
 * it on return.
 */
#include "screen/UserSettings.h"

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
    // The accesses below never wait this long: the file object is destroyed first, which saves at
    // once.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;
    return options;
}

namespace
{
// The properties object lives only for the access: destroying it writes any change.
template <typename Access>
auto withUserSettings (Access&& access)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (makeSettingsOptions());
    // The plain auto return type yields a value, so the result outlives the properties object it
    // was read from.
    return access (*properties.getUserSettings());
}
} // namespace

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
