/*
 * Puts editor settings through real files on disk: a test writes or removes the settings file,
 * loads a PluginSettings object from it and compares the size id, the animation flag and the
 * welcome flag with expected values. The loading cases run from no file at all to a complete one.
 * The saving cases write through one object and read back through a second, so a value lost on
 * disk cannot be hidden by one still held in memory.
 */
#include "core/PluginSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    int sizeId;
    bool animation;
    bool welcome;
};

struct Settings : ::testing::Test
{
    TempFolder folder;

    // Deletes the file first, so a case that passes nullopt runs with no file and does not see the
    // bytes of the case before it. The bytes are written raw, which lets a case hold text that is
    // not UTF-8.
    PluginSettings loadFrom (const std::optional<std::string>& bytes)
    {
        const auto file = PluginFolders::settingsFile();
        file.deleteFile();

        if (bytes)
        {
            // A fresh fixture starts without the settings folder, as the save test asserts, so it
            // is made before the write.
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes->data(), bytes->size());
        }

        PluginSettings settings;
        settings.load();
        return settings;
    }
};
} // namespace

TEST_F (Settings, FileLivesInTheProductFolder)
{
    EXPECT_EQ (PluginSettings().getFile(), PluginFolders::settingsFile());
    EXPECT_TRUE (PluginFolders::settingsFile().getFullPathName().endsWith ("/Torvanis/Torvanis Ravlok/plugin.settings"));
}

TEST_F (Settings, MissingUnparsablePartialAndCompleteFiles)
{
    // There are two fallbacks for the size. Without a readable settings root it stays at the
    // built-in 2; with that root but a missing or non-numeric size it becomes 0.
    const std::vector<std::tuple<std::string, std::optional<std::string>, Expected>> cases {
        { "no file", std::nullopt, { 2, false, true } },
        { "not xml", std::string ("this is not <xml"), { 2, false, true } },
        { "invalid utf-8, read as Latin-1", std::string ("<settings><gui size=\"1\" x=\"\xff\"/></settings>"), { 1, false, true } },
        { "other root", std::string ("<preferences><gui size=\"3\" enable_animation=\"1\"/></preferences>"), { 2, false, true } },
        { "no gui", std::string ("<settings/>"), { 0, false, true } },
        { "gui without size", std::string ("<settings><gui enable_animation=\"1\"/></settings>"), { 0, true, true } },
        { "welcome off", std::string ("<settings><gui size=\"3\" show_welcome_screen=\"0\"/></settings>"), { 3, false, false } },
        { "complete", std::string ("<settings><gui size=\"1\" enable_animation=\"1\" show_welcome_screen=\"1\"/></settings>"), { 1, true, true } },
        { "garbage size", std::string ("<settings><gui size=\"big\"/></settings>"), { 0, false, true } },
    };

    for (const auto& [name, text, expected] : cases)
    {
        const auto settings = loadFrom (text);
        EXPECT_EQ (settings.getSizeId(), expected.sizeId) << name;
        EXPECT_EQ (settings.isAnimationEnabled(), expected.animation) << name;
        EXPECT_EQ (settings.showsWelcomeScreen(), expected.welcome) << name;
    }
}

TEST_F (Settings, SaveWritesTheWholeTreeAndCreatesTheFolders)
{
    // If the folder existed already, the save below would not prove that it creates it.
    ASSERT_FALSE (PluginFolders::userSettingsFolder().exists());

    {
        PluginSettings settings;
        settings.load();
        EXPECT_FALSE (settings.wasLoadedFromFile());
        // Set before the size is read, to show that changing another setting leaves the built-in 2
        // in place.
        settings.setAnimationEnabled (true);
        EXPECT_EQ (settings.getSizeId(), 2) << "no file: the built-in size holds until one is chosen";
        settings.setSizeId (3);
        settings.setShowWelcomeScreen (false);
        // No accessor used here knows this attribute; it has to survive as part of the tree.
        settings.getTree().setProperty ("kept", "yes", nullptr);
        ASSERT_TRUE (settings.save());
    }

    const auto text = PluginFolders::settingsFile().loadFileAsString();
    // JUCE's XML writer ends lines with CR LF by default, on whatever platform it runs.
    EXPECT_TRUE (text.contains ("\r\n"));

    PluginSettings reread;
    reread.load();
    EXPECT_TRUE (reread.wasLoadedFromFile());
    EXPECT_EQ (reread.getSizeId(), 3);
    EXPECT_TRUE (reread.isAnimationEnabled());
    EXPECT_FALSE (reread.showsWelcomeScreen());
    EXPECT_EQ (reread.getTree().getProperty ("kept").toString(), "yes");
}

TEST_F (Settings, AFileThatWouldNoLongerReadOnceSavedIsSavedWithWhatTheEditorKeeps)
{
    // A megabyte of control characters reads as U+FFFD, which the writer
    // escapes as eight bytes each: written back whole, the next editor would
    // find a file it refuses and lose the user's choices.
    const std::string hostile = "<settings junk=\"" + std::string (1024 * 1024, '\x01')
                                + "\"><gui size=\"1\" enable_animation=\"1\" show_welcome_screen=\"0\"/></settings>";

    {
        auto settings = loadFrom (hostile);
        ASSERT_TRUE (settings.wasLoadedFromFile());
        settings.setSizeId (3);
        ASSERT_TRUE (settings.save());
    }

    PluginSettings reread;
    reread.load();
    EXPECT_TRUE (reread.wasLoadedFromFile());
    EXPECT_EQ (reread.getSizeId(), 3);
    EXPECT_TRUE (reread.isAnimationEnabled());
    EXPECT_FALSE (reread.showsWelcomeScreen());
    EXPECT_LT (PluginFolders::settingsFile().getSize(), 4096);
}
