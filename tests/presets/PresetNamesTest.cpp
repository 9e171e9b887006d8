/*
 * Checks that one set of unusable names is turned away wherever a name can enter: the plain name
 * check, saving, renaming, importing and the list of banks. hostileNames supplies the set and the
 * tests run it through each entry point, comparing a folder snapshot to show that nothing was
 * written. The refusals differ in form: saving and renaming show a message, importing returns 0 or
 * lists the skipped files, and the bank list just leaves such folders out.
 */
#include "presets/PresetNames.h"
#include "PresetTestFixture.h"

namespace
{
using HostileNames = PresetTestFixture;

/** Names a user might type, or a crafted download might carry, that must
    never become a path outside the bank they are meant for. */
juce::StringArray hostileNames (const juce::File& outside)
{
    // Covers upward and absolute paths, both kinds of slash, dot names, Windows device names in
    // any case and with an extension, control characters, blank names, characters Windows forbids,
    // and a name of 201 bytes. The literal \"a\\x1f\" is split from \"b\" because b is a hex digit
    // and would be read as part of the escape.
    return { "../../x", "../../../../../../x", "/etc/passwd", outside.getChildFile ("escaped").getFullPathName(), "a/b", "a\\b",
             "C:\\x", "..", ".", "...", ".hidden", "name.", "CON", "con", "Nul.txt", "COM1", "lpt9", "\x01", "a\x1f"
                                                                                                             "b",
             "line\nbreak", "   ", "\t", "x:y", "what?", "star*", "pipe|", "<tag>", "quote\"", juce::String::repeatedString ("k", 201) };
}
} // namespace

TEST (PresetNames, SafeNamesAreSingleUsablePathComponents)
{
    // Decoded with fromUTF8, since the plain juce::String constructor expects ASCII. Outer spaces
    // do not make a name unsafe here, as tidy removes them.
    for (const auto* name : { "Kick 1", "Snare (bright)", "Bank 1", "a.b", "-dash", "_05 Bass", "x_y-z", "Überlaut", "ドラム", "  padded  " })
        EXPECT_TRUE (PresetNames::isSafe (juce::String::fromUTF8 (name))) << name;

    EXPECT_EQ (PresetNames::tidy ("  padded  "), "padded");
    // The limit is inclusive and counts bytes, so a name in umlauts or kana reaches it with fewer
    // characters than this row of ASCII letters.
    EXPECT_TRUE (PresetNames::isSafe (juce::String::repeatedString ("k", PresetNames::maxNameBytes)));
    EXPECT_FALSE (PresetNames::isSafe (""));
    // U+0085 is a control character outside ASCII; a check for codes below 32 alone would let it
    // through.
    EXPECT_FALSE (PresetNames::isSafe (juce::String::charToString (0x85)));

    for (const auto& name : hostileNames (juce::File ("/tmp/outside")))
        EXPECT_FALSE (PresetNames::isSafe (name)) << name.toRawUTF8();
}

TEST_F (HostileNames, SaveRefusesThemAsAFailedSave)
{
    const auto outside = base.getChildFile ("outside");
    outside.createDirectory();
    // Made before the snapshot, so the saves below can fail only because of the name and not for
    // want of a bank.
    root().getChildFile ("User/Bank 1").createDirectory();
    const auto before = snapshot();

    for (const auto& name : hostileNames (outside))
    {
        messages.clear();
        EXPECT_FALSE (manager().saveNewPreset ("Bank 1", name)) << name.toRawUTF8();
        // Each name is tried in both roles, as preset and as bank, which is why two messages are
        // expected per round.
        EXPECT_FALSE (manager().saveNewPreset (name, "Fine")) << name.toRawUTF8();
        ASSERT_EQ (messages.size(), 2u) << name.toRawUTF8();
        EXPECT_EQ (messages[0].title, "Save preset");
        EXPECT_EQ (messages[0].text, "An error occurred while saving your preset");
        EXPECT_EQ (snapshot(), before) << name.toRawUTF8();
        // For a usable name this call creates the folder, so an unsafe one must be stopped before
        // that and yields an empty File.
        EXPECT_EQ (manager().getUserBankFolder (name), juce::File()) << name.toRawUTF8();
    }

    // Where the absolute name would land if it were joined to the bank and given the extension.
    EXPECT_FALSE (juce::File ("/etc/passwd.torvanis").exists());
}

TEST_F (HostileNames, RenameRefusesThemAndKeepsTheFile)
{
    const auto outside = base.getChildFile ("outside");
    outside.createDirectory();
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Mine.torvanis"));
    manager().loadPreset (file);
    const auto before = snapshot();

    for (const auto& name : hostileNames (outside))
    {
        manager().renameCurrentPreset (name);
        EXPECT_EQ (snapshot(), before) << name.toRawUTF8();
        EXPECT_EQ (manager().getCurrentPresetPath(), file.getFullPathName());
    }

    // The messages are not cleared inside the loop, so the total shows one per refused name.
    EXPECT_EQ (messages.size(), (size_t) hostileNames (outside).size());
}

TEST_F (HostileNames, ImportRefusesThemAsBankNamesAndSkipsThemAsFileNames)
{
    const auto outside = base.getChildFile ("outside");
    outside.createDirectory();
    const auto source = base.getChildFile ("download");
    writePreset (source.getChildFile ("Good.torvanis"));

    // Names a file system accepts but that could not have been typed as a preset name.
    for (const auto* name : { "CON", "\x01", " padded", ".hidden", "name." })
        writePreset (source.getChildFile (juce::String (name) + ".torvanis"));

    const auto before = snapshot();

    // The source holds a good preset throughout, so a result of 0 comes from the bank name and not
    // from an empty search.
    for (const auto& name : hostileNames (outside))
        EXPECT_EQ (manager().importPresets (source, name), 0) << name.toRawUTF8();

    EXPECT_EQ (snapshot(), before);

    // Only what was copied counts; the others are named with the reason.
    juce::StringArray skipped;
    // Of six files, Good is copied and five are reported. File names are judged exactly as they
    // stand: \" padded\" is skipped here, although the same text typed as a name would be trimmed
    // and accepted.
    EXPECT_EQ (manager().importPresets (source, "Imported", &skipped), 1);
    EXPECT_EQ (skipped.size(), 5) << skipped.joinIntoString ("\n");
    const auto copied = root().getChildFile ("User/Imported").findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    ASSERT_EQ (copied.size(), 1);
    EXPECT_EQ (copied[0].getFileName(), "Good.torvanis");
}

TEST_F (HostileNames, BanksThatNoSaveCouldUseAreNotOffered)
{
    // The folders are made directly on disk, since the manager itself would refuse three of these
    // names.
    for (const auto* name : { "Bank 1", ".hidden", "CON", "trailing." })
        root().getChildFile ("User").getChildFile (name).createDirectory();

    EXPECT_EQ (manager().getUserBanks().joinIntoString ("|"), "Bank 1");
}
