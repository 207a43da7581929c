// The per-user animation setting: where it lives, its default, the "0"/"1" round trip, how the
// screen's and the editor's readings of an odd value settle, and that a damaged or unreadable
// file is treated as missing without a crash.

#include "screen/ScreenTestSupport.h"

#include "editor/LookAndFeel_Vexmoor.h"
#include "screen/UserSettings.h"
#include "screen/VideoScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class UserSettingsFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (home.isRedirected()) << "refusing to touch the real settings file"; }
    void TearDown() override { juce::ImageCache::releaseUnusedImages(); }

    juce::String storedText() const
    {
        return juce::PropertiesFile (makeSettingsOptions()).getValue (UserSettings::highSpeedKey, "(missing)");
    }

    ScopedSettingsHome home;
};

TEST_F (UserSettingsFile, LivesInTheVexmoorFolderAsCompressedBinary)
{
    const auto options = makeSettingsOptions();
    EXPECT_EQ (home.settingsFile(), home.folder.getChildFile ("Vexmoor").getChildFile ("Palimora.vxmsettings"));
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsCompressedBinary);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
}

TEST_F (UserSettingsFile, MissingMeansOnAndReadingWritesNothing)
{
    EXPECT_TRUE (UserSettings::readHighSpeedFlag());
    EXPECT_EQ (UserSettings::readHighSpeedText(), "1");
    EXPECT_FALSE (home.folder.getChildFile ("Vexmoor").exists());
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
        home.folder.getChildFile ("Vexmoor").deleteRecursively();
        ASSERT_TRUE (home.store ("0"));
        damage.apply (home.settingsFile());

        EXPECT_TRUE (UserSettings::readHighSpeedFlag()) << damage.what;
        EXPECT_EQ (UserSettings::readHighSpeedText(), "1") << damage.what;

        UserSettings::writeHighSpeed (false);
        EXPECT_EQ (UserSettings::readHighSpeedFlag(), ! damage.replaceableByAWrite) << damage.what;
    }
}
} // namespace

// Windows opened by any test read the settings file, and a right-click may write it: the suite
// runs with a scratch home so that the real user's file is never read or changed.
TEST (TestEnvironment, TheSuiteRunsWithAScratchHome)
{
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("HOME", {}), juce::String (PALIMORA_TEST_HOME))
        << "run the tests through ctest, which gives them a scratch home";
}
