// The per-user settings: where the file lives (the XDG config home on Linux, moved there once
// from ~/Vexmoor), the animation setting's default, its "0"/"1" round trip and how the screen's
// and the editor's readings of an odd value settle, the window size with its default for missing
// or bad values, that a damaged or unreadable file is treated as missing without a crash, and the
// move from an old place on its own, as the Standalone uses it.

#include "tests/settings/ScopedSettingsHome.h"

#include "editor/LookAndFeel_Vexmoor.h"
#include "screen/VideoScreen.h"
#include "settings/UserSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
class UserSettingsFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (home.isRedirected()) << "refusing to touch the real settings file"; }
    void TearDown() override { juce::ImageCache::releaseUnusedImages(); }

    // As any build, older ones included, reads the file: a plain PropertiesFile of the options.
    juce::String storedText (const char* key = UserSettings::highSpeedKey) const
    {
        return juce::PropertiesFile (home.settingsFile(), makeSettingsOptions()).getValue (key, "(missing)");
    }

    ScopedSettingsHome home;
};

TEST_F (UserSettingsFile, TheOptionsStayAsEarlierBuildsGaveThem)
{
    const auto options = makeSettingsOptions();
    EXPECT_EQ (options.folderName, "Vexmoor");
    EXPECT_EQ (options.applicationName, "Palimora");
    EXPECT_EQ (options.filenameSuffix, ".vxmsettings");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsCompressedBinary);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
}

struct ConfigHomeCase
{
    const char* what;
    std::optional<juce::String> xdgConfigHome;
    const char* expectedFolder; // relative to the scratch home
};

TEST_F (UserSettingsFile, LivesInTheXdgConfigHome)
{
    const auto absolute = home.folder.getChildFile ("elsewhere/config").getFullPathName();
    const ConfigHomeCase cases[] = {
        { "unset", std::nullopt, ".config/Vexmoor" },
        { "empty", juce::String(), ".config/Vexmoor" },
        { "relative", juce::String ("relative/config"), ".config/Vexmoor" },
        { "starting with a tilde", juce::String ("~/tilde"), ".config/Vexmoor" },
        { "absolute", absolute, "elsewhere/config/Vexmoor" },
        { "absolute, with a trailing slash", absolute + "/", "elsewhere/config/Vexmoor" },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", c.xdgConfigHome);
        const auto expected = home.folder.getChildFile (c.expectedFolder).getChildFile ("Palimora.vxmsettings");
        EXPECT_EQ (home.settingsFile(), expected) << c.what;

        UserSettings::writeWindowSize (150);
        EXPECT_TRUE (expected.existsAsFile()) << c.what;
        EXPECT_EQ (UserSettings::readWindowSize(), 150) << c.what;
        EXPECT_FALSE (home.oldSettingsFile().getParentDirectory().exists()) << c.what;
        expected.getParentDirectory().deleteRecursively();
    }
}

TEST_F (UserSettingsFile, MissingMeansDefaultsAndReadingWritesNothing)
{
    EXPECT_TRUE (UserSettings::readHighSpeedFlag());
    EXPECT_EQ (UserSettings::readHighSpeedText(), "1");
    EXPECT_EQ (UserSettings::readWindowSize(), 100);
    EXPECT_FALSE (home.settingsFile().getParentDirectory().exists());
    EXPECT_FALSE (home.oldSettingsFile().getParentDirectory().exists());
}

TEST_F (UserSettingsFile, EachWriteIsOnDiskAtOnceAndReadsBack)
{
    for (const bool on : { false, true, false })
    {
        UserSettings::writeHighSpeed (on);

        EXPECT_EQ (storedText(), on ? "1" : "0");
        EXPECT_EQ (UserSettings::readHighSpeedFlag(), on);
        EXPECT_EQ (UserSettings::readHighSpeedText(), on ? "1" : "0");
    }
}

// The screen reads the value as a number when it is built, then the editor compares the text
// with "1" and tells the screen; where they disagree the editor wins and "0" is stored.
struct StartupCase
{
    const char* stored; // nullptr: no file
    bool screenReadsOn;
    bool finallyOn;
    const char* finallyStored;
};

TEST_F (UserSettingsFile, ScreenAndEditorReadingsSettle)
{
    const StartupCase cases[] = {
        { nullptr, true, true, "(missing)" }, { "1", true, true, "1" },
        { "0", false, false, "0" },           { "2", true, false, "0" },
        { "abc", false, false, "abc" },
    };

    for (const auto& c : cases)
    {
        home.settingsFile().deleteFile();

        if (c.stored != nullptr)
        {
            ASSERT_TRUE (home.store (c.stored));
        }

        LookAndFeel_Vexmoor lookAndFeel;
        VideoScreen screen (lookAndFeel);
        const auto label = c.stored != nullptr ? c.stored : "no file";
        EXPECT_EQ (screen.isHighSpeed(), c.screenReadsOn) << label;

        screen.setHighSpeed (UserSettings::readHighSpeedText() == "1");

        EXPECT_EQ (screen.isHighSpeed(), c.finallyOn) << label;
        EXPECT_EQ (storedText(), c.finallyStored) << label;
    }
}

struct Damage
{
    const char* what;
    std::function<void (const juce::File&)> apply;
    bool replaceableByAWrite;
};

TEST_F (UserSettingsFile, DamagedOrUnreadableCountsAsMissing)
{
    const auto writeBytes = [] (std::vector<std::string> parts) {
        return [parts] (const juce::File& file) {
            juce::MemoryBlock bytes;

            for (const auto& part : parts)
                bytes.append (part.data(), part.size());

            file.replaceWithData (bytes.getData(), bytes.getSize());
        };
    };

    const Damage damages[] = {
        { "empty file", writeBytes ({}), true },
        { "text garbage", writeBytes ({ "highspeed_UI=0 and then some" }), true },
        { "compressed header, garbage body", writeBytes ({ "CPRP", "\x01\x02\x03 not a gzip stream" }), true },
        { "plain header, absurd count", writeBytes ({ "PROP", "\xff\xff\xff\x7f", "key" }), true },
        { "valid file cut short",
          [] (const juce::File& file) {
              juce::MemoryBlock whole;
              file.loadFileAsData (whole);
              file.replaceWithData (whole.getData(), whole.getSize() / 2);
          },
          true },
        { "a folder in its place",
          [] (const juce::File& file) {
              file.deleteFile();
              file.createDirectory();
          },
          false },
    };

    for (const auto& damage : damages)
    {
        home.settingsFile().getParentDirectory().deleteRecursively();
        ASSERT_TRUE (home.store ("0"));
        damage.apply (home.settingsFile());

        EXPECT_TRUE (UserSettings::readHighSpeedFlag()) << damage.what;
        EXPECT_EQ (UserSettings::readHighSpeedText(), "1") << damage.what;

        UserSettings::writeHighSpeed (false);
        EXPECT_EQ (UserSettings::readHighSpeedFlag(), ! damage.replaceableByAWrite) << damage.what;
    }
}

//==============================================================================
TEST_F (UserSettingsFile, EachWindowSizeRoundTripsBesideTheAnimationSetting)
{
    UserSettings::writeHighSpeed (false);

    for (const auto percent : { 125, 200, 100, 175, 150 })
    {
        UserSettings::writeWindowSize (percent);

        EXPECT_EQ (UserSettings::readWindowSize(), percent);
        EXPECT_EQ (storedText (UserSettings::windowSizeKey), juce::String (percent));
        EXPECT_EQ (storedText(), "0") << "the animation setting must survive a size change";
        EXPECT_FALSE (UserSettings::readHighSpeedFlag());
    }

    // Still the compressed binary format older builds read.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (home.settingsFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString().substring (0, 4), "CPRP");
}

TEST_F (UserSettingsFile, AFileFromAnOlderBuildReadsAsBeforeAndAtTheDefaultSize)
{
    for (const auto* stored : { "0", "1", "2" })
    {
        ASSERT_TRUE (home.store (stored));

        EXPECT_EQ (UserSettings::readWindowSize(), 100) << stored;
        EXPECT_EQ (UserSettings::readHighSpeedText(), stored);
        EXPECT_EQ (UserSettings::readHighSpeedFlag(), juce::String (stored) != "0");
        EXPECT_EQ (storedText (UserSettings::windowSizeKey), "(missing)") << "reading must not add the key";
    }
}

TEST_F (UserSettingsFile, ABadWindowSizeReadsAsTheDefault)
{
    const char* const badValues[] = {
        "",     "0",    "-100",  "99",    "101",  "120",    "250",
        "1000", "1",    "abc",   "125.0", " 125", "125 ",   "0125",
        "1e2",  "150%", "200 %", "+150",  "0x7d", "175abc", "99999999999999999999999",
        "nan",  "inf",
    };

    for (const auto* bad : badValues)
    {
        ASSERT_TRUE (home.store (bad, UserSettings::windowSizeKey));
        EXPECT_EQ (UserSettings::readWindowSize(), 100) << "\"" << bad << "\"";
    }
}

TEST_F (UserSettingsFile, ASizeNotOfferedIsNotStored)
{
    UserSettings::writeWindowSize (175);

    for (const auto percent : { 0, -1, 99, 101, 300, 1 })
    {
        UserSettings::writeWindowSize (percent);
        EXPECT_EQ (storedText (UserSettings::windowSizeKey), "175") << percent;
    }
}

//==============================================================================
// The old ~/Vexmoor file: moved once into the config home, its values kept; a file already at
// the new place wins; a move that cannot happen leaves the old file in use.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

TEST_F (UserSettingsFile, AnOldFileIsMovedOnceWithItsValues)
{
    const auto oldFile = home.oldSettingsFile();
    ASSERT_TRUE (ScopedSettingsHome::storeAt (oldFile, { { UserSettings::highSpeedKey, "0" } }));

    EXPECT_EQ (UserSettings::readHighSpeedText(), "0");
    EXPECT_FALSE (oldFile.getParentDirectory().exists()) << "the emptied folder stays behind";
    EXPECT_EQ (storedText(), "0");

    // An older build run afterwards writes a new file at the old place: it is not moved again.
    ASSERT_TRUE (ScopedSettingsHome::storeAt (oldFile, { { UserSettings::highSpeedKey, "1" } }));
    const auto oldBytes = bytesOf (oldFile);

    UserSettings::writeWindowSize (125);

    EXPECT_FALSE (UserSettings::readHighSpeedFlag());
    EXPECT_EQ (UserSettings::readWindowSize(), 125);
    EXPECT_TRUE (bytesOf (oldFile) == oldBytes);
}

TEST_F (UserSettingsFile, AWriteMovesTheOldFileFirst)
{
    const ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", home.folder.getChildFile ("xdg").getFullPathName());
    const auto oldFile = home.oldSettingsFile();
    const auto otherFile = oldFile.getSiblingFile ("Other.vxmsettings");
    ASSERT_TRUE (ScopedSettingsHome::storeAt (
        oldFile, { { UserSettings::highSpeedKey, "0" }, { UserSettings::windowSizeKey, "175" } }));
    ASSERT_TRUE (otherFile.replaceWithText ("not ours"));

    UserSettings::writeWindowSize (200);

    EXPECT_EQ (home.settingsFile(), home.folder.getChildFile ("xdg/Vexmoor/Palimora.vxmsettings"));
    EXPECT_EQ (storedText(), "0");
    EXPECT_EQ (storedText (UserSettings::windowSizeKey), "200");
    EXPECT_FALSE (oldFile.exists());
    EXPECT_TRUE (otherFile.existsAsFile()) << "a folder holding other files is left in place";
}

TEST_F (UserSettingsFile, WithFilesInBothPlacesTheNewOneWinsAndTheOldIsLeftAlone)
{
    const auto oldFile = home.oldSettingsFile();
    ASSERT_TRUE (ScopedSettingsHome::storeAt (
        oldFile, { { UserSettings::highSpeedKey, "0" }, { UserSettings::windowSizeKey, "175" } }));
    ASSERT_TRUE (home.store ("1"));
    const auto oldBytes = bytesOf (oldFile);

    EXPECT_TRUE (UserSettings::readHighSpeedFlag());
    EXPECT_EQ (UserSettings::readWindowSize(), 100);
    UserSettings::writeHighSpeed (false);

    EXPECT_EQ (storedText(), "0");
    EXPECT_TRUE (bytesOf (oldFile) == oldBytes);
}

TEST_F (UserSettingsFile, AnOldFileThatCannotBeMovedIsStillUsed)
{
    // A plain file where the new folder belongs: the folder cannot be made, whoever runs the test.
    const auto newFolder = home.settingsFile().getParentDirectory();
    ASSERT_TRUE (newFolder.getParentDirectory().createDirectory());
    ASSERT_TRUE (newFolder.replaceWithText ("in the way"));
    const auto oldFile = home.oldSettingsFile();
    ASSERT_TRUE (ScopedSettingsHome::storeAt (
        oldFile, { { UserSettings::highSpeedKey, "0" }, { UserSettings::windowSizeKey, "150" } }));

    EXPECT_FALSE (UserSettings::readHighSpeedFlag());
    EXPECT_EQ (UserSettings::readWindowSize(), 150);

    UserSettings::writeWindowSize (200);

    EXPECT_EQ (juce::PropertiesFile (oldFile, makeSettingsOptions()).getValue (UserSettings::windowSizeKey), "200");
    EXPECT_EQ (UserSettings::readWindowSize(), 200);
    EXPECT_FALSE (UserSettings::readHighSpeedFlag());
}

// The move on its own, as the Standalone uses it for its Palimora.settings from ~/.config into
// the same folder: the folder is made, the old folder (not ours) stays, a file at the new place wins.
TEST_F (UserSettingsFile, TheStandalonesFileMovesIntoTheSameFolder)
{
    const ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", home.folder.getChildFile ("xdg").getFullPathName());
    EXPECT_EQ (UserSettings::settingsFolder(), home.folder.getChildFile ("xdg/Vexmoor"));
    EXPECT_EQ (home.settingsFile().getParentDirectory(), UserSettings::settingsFolder());

    const auto file = UserSettings::settingsFolder().getChildFile ("Palimora.settings");
    const auto oldFile = home.folder.getChildFile (".config/Palimora.settings");
    ASSERT_TRUE (oldFile.create().wasOk() && oldFile.replaceWithText ("old"));

    EXPECT_EQ (UserSettings::fileAfterMovingOldOne (file, oldFile), file);
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_FALSE (oldFile.exists());
    EXPECT_TRUE (oldFile.getParentDirectory().isDirectory()) << "the emptied ~/.config went too";

    // An older version writes the old place again: both stay as they are.
    ASSERT_TRUE (oldFile.replaceWithText ("older"));
    ASSERT_TRUE (file.replaceWithText ("new"));
    EXPECT_EQ (UserSettings::fileAfterMovingOldOne (file, oldFile), file);
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_EQ (oldFile.loadFileAsString(), "older");

    // Nothing at either place: the new place, not made yet.
    const auto elsewhere = home.folder.getChildFile ("elsewhere/Palimora.settings");
    EXPECT_EQ (UserSettings::fileAfterMovingOldOne (elsewhere, home.folder.getChildFile ("none")), elsewhere);
    EXPECT_FALSE (elsewhere.getParentDirectory().exists());
}
} // namespace

// Windows opened by any test read the settings file, and a right-click may write it: the suite
// runs with a scratch home so that the real user's file is never read or changed.
TEST (TestEnvironment, TheSuiteRunsWithAScratchHome)
{
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("HOME", {}), juce::String (PALIMORA_TEST_HOME))
        << "run the tests through ctest, which gives them a scratch home";
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}),
               juce::String (PALIMORA_TEST_HOME) + "/.config")
        << "the settings file follows XDG_CONFIG_HOME, so it must point into the scratch home too";
}
