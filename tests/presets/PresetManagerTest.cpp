/*
 * Drives the preset manager with real files through loading, saving, overwriting, renaming,
 * deleting, importing and stepping through a list. A typical test writes files with writePreset,
 * moves parameters with setValue, makes the call in question and then compares the current path,
 * the changed flag, parameter values, the listener log or the collected messages. Tests that
 * expect a refusal take a snapshot first and demand an equal one afterwards. Where a test needs a
 * preset loaded beforehand, its recording listener is added after that load, so the log holds only
 * the calls under test. The suite name is an alias of the shared fixture, which supplies
 * manager(), root(), base and messages.
 */
#include "PresetTestFixture.h"
#include "support/ScopedFileSizeLimit.h"

#include <functional>

namespace
{
using PresetManager = PresetTestFixture;

// These strings are used both as keys for setValue and value and as the id attribute looked up in
// saved files, so they have to match the plugin's parameters and the file format alike.
const juce::String punch { "paramPunch" };
const juce::String heat { "paramHeat" };
} // namespace

TEST_F (PresetManager, LoadAppliesTheFileAndTellsListenersLastAddedFirst)
{
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Hit.torvanis"), { { punch, 40.0f }, { heat, 12.0f } });
    juce::StringArray log;
    RecordingListener first (log, "first"), second (log, "second");
    manager().addListener (&first);
    manager().addListener (&second);
    setValue ("paramOut", -3.0f);
    // Proves that the edit raised the flag; without this, the EXPECT_FALSE after the load could
    // pass on a flag that was never set.
    ASSERT_TRUE (manager().isChanged());

    manager().loadPreset (file);

    EXPECT_EQ (value (punch), 40.0f);
    EXPECT_EQ (value (heat), 12.0f);
    // paramOut was moved to -3 and is given no value in the writePreset call. Ending at 0 shows
    // that a load settles the whole parameter set and does not let earlier edits shine through.
    EXPECT_EQ (value ("paramOut"), 0.0f);
    EXPECT_EQ (manager().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_FALSE (manager().isChanged());
    // Both recorders write to one log, so the joined text proves the order, the path passed on,
    // and that neither was called twice.
    EXPECT_EQ (log.joinIntoString ("|"), "second:" + file.getFullPathName() + "|first:" + file.getFullPathName());

    // The recorders live in this test body while the manager belongs to the fixture, so they are
    // unregistered before they go out of scope and leave no dangling pointer behind.
    manager().removeListener (&second);
    manager().removeListener (&first);
}

// A load of the path that is already current is a no-op: no re-read, no notification, and unsaved
// edits survive. Other paths through the manager have to reckon with this, such as a save over the
// current file.
TEST_F (PresetManager, LoadingTheCurrentPresetAgainKeepsTheChanges)
{
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Hit.torvanis"), { { punch, 40.0f } });
    manager().loadPreset (file);
    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);
    // Differs from the 40 in the file, so a silent reload would show up as 40 in the check below.
    setValue (punch, 75.0f);
    ASSERT_TRUE (manager().isChanged());

    manager().loadPreset (file);

    EXPECT_TRUE (manager().isChanged());
    EXPECT_EQ (value (punch), 75.0f);
    EXPECT_TRUE (log.isEmpty());
    manager().removeListener (&listener);
}

// Three separate reasons for refusal, all without any effect: a foreign root tag under the right
// extension, a good document under the wrong extension, and a path where no file exists. Both
// files carry punch 40, so a value still at 0 proves that neither was applied.
TEST_F (PresetManager, ForeignFilesAreNeverLoaded)
{
    const auto current = manager().getCurrentPresetPath();
    const auto foreign = writePreset (root().getChildFile ("User/Bank 1/Other.torvanis"), { { punch, 40.0f } }, {}, "other_product");
    const auto wrongExtension = writePreset (root().getChildFile ("User/Bank 1/Hit.xml"), { { punch, 40.0f } });

    manager().loadPreset (foreign);
    manager().loadPreset (wrongExtension);
    manager().loadPreset (root().getChildFile ("User/Bank 1/Missing.torvanis"));

    EXPECT_EQ (value (punch), 0.0f);
    EXPECT_EQ (manager().getCurrentPresetPath(), current);
}

TEST_F (PresetManager, EveryParameterChangeMarksThePresetChanged)
{
    manager().setChanged (false);

    for (auto* parameter : processor->getParameters())
    {
        // Cleared again for each parameter, so that one which fails to raise the flag cannot hide
        // behind the one before it.
        manager().setChanged (false);
        // Jumps to the far end of the normalised range so the value really changes: 0.8 goes to 0,
        // while 0.3 and exactly 0.5 go to 1. Writing back the value already held would prove
        // nothing.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (manager().isChanged()) << parameter->getName (64);
    }
}

// An empty name is treated as nothing to do, not as an error: the call returns false without a
// message, and the bank \"New Bank\" must not be created on the way. Unsafe names, in contrast,
// are reported as a failed save.
TEST_F (PresetManager, SaveAsNewWithAnEmptyNameWritesNothing)
{
    const auto before = snapshot();

    EXPECT_FALSE (manager().saveNewPreset ("New Bank", ""));

    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (messages.empty());
}

// Saving under a new name is a write followed by a switch to the new file: the path moves, the
// flag clears and listeners hear of it once. The missing bank folder is created as part of the
// save.
TEST_F (PresetManager, SaveAsNewIntoANewBankCreatesItAndLoadsTheFile)
{
    setValue (punch, 33.0f);
    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);

    ASSERT_TRUE (manager().saveNewPreset ("Bank 7", "My Kick"));

    const auto file = root().getChildFile ("User/Bank 7/My Kick.torvanis");
    EXPECT_TRUE (manager().isPresetFile (file));
    EXPECT_EQ (manager().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_FALSE (manager().isChanged());
    EXPECT_EQ (log.joinIntoString ("|"), "l:" + file.getFullPathName());
    EXPECT_TRUE (manager().getUserBanks().contains ("Bank 7"));
    EXPECT_TRUE (messages.empty());

    const auto xml = juce::XmlDocument::parse (file);
    // Fatal, because the following lines dereference the document and then the element found in
    // it.
    ASSERT_NE (xml, nullptr);
    const auto* saved = xml->getChildByAttribute ("id", punch);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getDoubleAttribute ("value"), 33.0);
    // The text is cut just after the first \"?>\" with the marker included, which pins the XML
    // declaration to the very start of the file.
    EXPECT_EQ (file.loadFileAsString().upToFirstOccurrenceOf ("?>", true, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // Saved files use CR LF line ends whatever the platform, so the text is checked raw here; an
    // XML parser would normalise them away.
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    manager().removeListener (&listener);
}

// The factory mark is an attribute of the root element, so writing out the loaded state unchanged
// would turn a user's copy into a factory preset, which deleteCurrentPreset then refuses to
// delete. The copy must lose the type attribute while the source keeps it.
TEST_F (PresetManager, SaveAsNewFromAFactoryPresetDropsTheFactoryMark)
{
    const auto factory = writePreset (root().getChildFile ("Factory/_01 Kick/Big.torvanis"), { { punch, 55.0f } }, factoryAttributes());
    manager().loadPreset (factory);
    ASSERT_EQ (value (punch), 55.0f);

    ASSERT_TRUE (manager().saveNewPreset ("Bank 1", "Big Copy"));

    const auto copy = root().getChildFile ("User/Bank 1/Big Copy.torvanis");
    EXPECT_TRUE (manager().isPresetFile (copy));
    EXPECT_FALSE (manager().isFactoryPreset (copy));
    EXPECT_FALSE (juce::XmlDocument::parse (copy)->hasAttribute ("type"));
    EXPECT_TRUE (manager().isFactoryPreset (factory)) << "the factory file itself is untouched";
    EXPECT_EQ (value (punch), 55.0f);
}

// The second save targets the path that is already current. Since loading the current path again
// leaves the flag alone, a save cannot count on a reload to clear it here. The file must hold 20,
// the value set between the two saves.
TEST_F (PresetManager, SaveOverTheCurrentPresetsOwnNameClearsChanged)
{
    ASSERT_TRUE (manager().saveNewPreset ("Bank 1", "Same"));
    setValue (punch, 20.0f);

    ASSERT_TRUE (manager().saveNewPreset ("Bank 1", "Same"));

    EXPECT_FALSE (manager().isChanged());
    EXPECT_EQ (juce::XmlDocument::parse (root().getChildFile ("User/Bank 1/Same.torvanis"))->getChildByAttribute ("id", punch)->getDoubleAttribute ("value"), 20.0);
}

TEST_F (PresetManager, FailedSaveShowsTheSaveMessage)
{
    // "User" is a file, so no bank folder can be made below it.
    root().createDirectory();
    root().getChildFile ("User").replaceWithText ("in the way");
    const auto before = snapshot();

    EXPECT_FALSE (manager().saveNewPreset ("Bank 1", "Kick"));

    // Fatal, because messages[0] is read next. Exactly one message is expected, so a failure is
    // neither silent nor reported twice.
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Save preset");
    EXPECT_EQ (messages[0].text, "An error occurred while saving your preset");
    EXPECT_EQ (snapshot(), before);
}

// Unlike a save under a new name, an overwrite leaves the kind of file as it was: a factory preset
// stays one. Listeners are not called, because the current path does not change; only the flag
// does.
TEST_F (PresetManager, OverwriteWritesTheCurrentParametersAndKeepsTheFileKind)
{
    const auto factory = writePreset (root().getChildFile ("Factory/_01 Kick/Big.torvanis"), { { punch, 55.0f } }, factoryAttributes());
    manager().loadPreset (factory);
    setValue (punch, 80.0f);
    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);

    EXPECT_TRUE (manager().overwriteCurrentPreset());

    EXPECT_FALSE (manager().isChanged());
    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (manager().isFactoryPreset (factory));
    EXPECT_EQ (juce::XmlDocument::parse (factory)->getChildByAttribute ("id", punch)->getDoubleAttribute ("value"), 80.0);
    manager().removeListener (&listener);
}

TEST_F (PresetManager, OverwriteNeverReplacesAFileOfAnotherKind)
{
    // A host project may name any path as the current preset.
    const auto victim = base.getChildFile ("notes.txt");
    victim.replaceWithText ("keep me");
    // Sets the path without loading, which makes it possible to name a file that is no preset at
    // all.
    manager().setCurrentPresetPath (victim.getFullPathName());
    // Raised by hand so that the check below can tell a refused overwrite, which keeps the flag,
    // from one that claims success.
    manager().setChanged (true);

    EXPECT_FALSE (manager().overwriteCurrentPreset());
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_TRUE (manager().isChanged());

    // Second case: the current preset has vanished. An overwrite must not bring it back, and as
    // the root was never created in this test, its absence proves that no folder was made either.
    manager().setCurrentPresetPath (root().getChildFile ("User/Gone.torvanis").getFullPathName());
    EXPECT_FALSE (manager().overwriteCurrentPreset());
    EXPECT_FALSE (root().exists());
}

// A rename is a move within the same bank followed by a load under the new path. The path differs
// from the current one, so the load is not skipped and listeners are told once.
TEST_F (PresetManager, RenameMovesTheFileAndLoadsItUnderTheNewName)
{
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Old.torvanis"), { { punch, 40.0f } });
    manager().loadPreset (file);
    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);

    manager().renameCurrentPreset ("New");

    const auto renamed = root().getChildFile ("User/Bank 1/New.torvanis");
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (manager().isPresetFile (renamed));
    EXPECT_EQ (manager().getCurrentPresetPath(), renamed.getFullPathName());
    EXPECT_EQ (log.joinIntoString ("|"), "l:" + renamed.getFullPathName());
    manager().removeListener (&listener);
}

// A name already taken in the bank ends the rename before anything moves. Without that check,
// moving Old onto Other would destroy the preset holding 90. The current path stays and the user
// gets one message.
TEST_F (PresetManager, RenameOntoAnotherPresetKeepsBoth)
{
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Old.torvanis"), { { punch, 40.0f } });
    const auto other = writePreset (root().getChildFile ("User/Bank 1/Other.torvanis"), { { punch, 90.0f } });
    manager().loadPreset (file);
    const auto before = snapshot();

    manager().renameCurrentPreset ("Other");

    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (manager().getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (messages.size(), 1u);
}

TEST_F (PresetManager, DeletingTheLastUserPresetLoadsTheDefault)
{
    // The two files set different parameters: after the delete, heat at 5 and punch at 0 can only
    // come from the default file's contents, not from a path that was switched without loading.
    writePreset (manager().getDefaultPresetFile(), { { heat, 5.0f } });
    const auto mine = writePreset (root().getChildFile ("User/Bank 1/Mine.torvanis"), { { punch, 40.0f } });
    manager().loadPreset (mine);
    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);

    manager().deleteCurrentPreset();

    EXPECT_FALSE (mine.exists());
    EXPECT_EQ (manager().getCurrentPresetPath(), manager().getDefaultPresetFile().getFullPathName());
    EXPECT_EQ (value (punch), 0.0f);
    EXPECT_EQ (value (heat), 5.0f);
    EXPECT_EQ (log.joinIntoString ("|"), "l:" + manager().getDefaultPresetFile().getFullPathName());
    manager().removeListener (&listener);
}

// Two limits of deletion. A factory preset is spared even when it is current. For a user preset
// the file goes, but no default file was written here, so there is nothing to fall back on and the
// path keeps naming the deleted file.
TEST_F (PresetManager, DeleteSparesFactoryPresetsAndKeepsThePathWithoutDefault)
{
    const auto factory = writePreset (root().getChildFile ("Factory/_01 Kick/Big.torvanis"), {}, factoryAttributes());
    manager().loadPreset (factory);
    manager().deleteCurrentPreset();
    EXPECT_TRUE (factory.exists());

    const auto mine = writePreset (root().getChildFile ("User/Bank 1/Mine.torvanis"));
    manager().loadPreset (mine);
    manager().deleteCurrentPreset();
    EXPECT_FALSE (mine.exists());
    EXPECT_EQ (manager().getCurrentPresetPath(), mine.getFullPathName());
}

// The source is searched in depth but the bank is filled flat. Three presets are found, a/Kick,
// b/Kick and b/deeper/Snare, and the result is 3, though the two Kicks share one target name and
// only two files remain. Which Kick survives is left open; it only has to be a valid preset.
TEST_F (PresetManager, ImportCountsEveryFileFoundEvenWhenNamesCollide)
{
    const auto source = base.getChildFile ("download");
    writePreset (source.getChildFile ("a/Kick.torvanis"), { { punch, 10.0f } });
    writePreset (source.getChildFile ("b/Kick.torvanis"), { { punch, 20.0f } });
    writePreset (source.getChildFile ("b/deeper/Snare.TORVANIS"));
    source.getChildFile ("readme.txt").replaceWithText ("not a preset");

    EXPECT_EQ (manager().importPresets (source, "Imported"), 3);

    const auto bank = root().getChildFile ("User/Imported");
    auto names = juce::StringArray();

    // Searches recursively and includes folders, so a copied subfolder or a leftover temporary
    // file would show up in the list.
    for (const auto& f : bank.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        names.add (f.getFileName());

    // The order in which a folder is read is not defined, so the names are sorted before the
    // comparison. Snare.TORVANIS also arrives with its extension in lower case.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "Kick.torvanis|Snare.torvanis");
    EXPECT_TRUE (manager().isPresetFile (bank.getChildFile ("Kick.torvanis")));
}

// Source and target are the same folder here. Clearing the target first, or replacing a file by
// itself in two steps, could lose both presets; instead the two files are counted and stay as they
// are.
TEST_F (PresetManager, ImportingABankIntoItselfChangesNothing)
{
    const auto bank = root().getChildFile ("User/Bank 1");
    writePreset (bank.getChildFile ("One.torvanis"), { { punch, 10.0f } });
    writePreset (bank.getChildFile ("Two.torvanis"), { { punch, 20.0f } });
    const auto before = snapshot();

    EXPECT_EQ (manager().importPresets (bank, "Bank 1"), 2);
    EXPECT_EQ (snapshot(), before);
}

TEST_F (PresetManager, PreviousAndNextStopAtTheEndsOfTheList)
{
    writePreset (manager().getDefaultPresetFile());
    const auto a = writePreset (root().getChildFile ("Factory/A.torvanis"), { { punch, 1.0f } });
    const auto b = writePreset (root().getChildFile ("Factory/B.torvanis"), { { punch, 2.0f } });
    const auto c = writePreset (root().getChildFile ("User/Bank 1/C.torvanis"), { { punch, 3.0f } });
    PresetList list;
    manager().buildProductPresetList (list);
    // Fatal, because the steps below assume this order: default, A, B, C.
    ASSERT_EQ (list.entries.size(), 4u);

    juce::StringArray log;
    RecordingListener listener (log, "l");
    manager().addListener (&listener);

    manager().loadPrevious (list); // the default is current and first
    EXPECT_TRUE (log.isEmpty());

    // The walk starts on the default: next gives A, B, C, then C again at the end of the list, and
    // previous gives B, A and the default. Seven steps with one standstill make the six log
    // entries expected at the end. The list is not rebuilt in between, so the position must come
    // from the current path and not from the list.
    const struct
    {
        bool next;
        juce::File expected;
    } steps[] = { { true, a }, { true, b }, { true, c }, { true, c }, { false, b }, { false, a }, { false, manager().getDefaultPresetFile() } };

    for (const auto& step : steps)
    {
        if (step.next)
            manager().loadNext (list);
        else
            manager().loadPrevious (list);

        EXPECT_EQ (manager().getCurrentPresetPath(), step.expected.getFullPathName());
    }

    EXPECT_EQ (log.size(), 6) << "the repeated next on the last entry loads nothing";
    manager().removeListener (&listener);
}

// No default file is written, so the list holds only A while the current path still names the
// default. With no position to start from, neither direction may guess an entry, and an empty list
// must be just as harmless.
TEST_F (PresetManager, PreviousAndNextDoNothingWhenTheCurrentPresetIsNotListed)
{
    const auto a = writePreset (root().getChildFile ("Factory/A.torvanis"), { { punch, 1.0f } });
    PresetList list;
    manager().buildProductPresetList (list);
    ASSERT_EQ (list.entries.size(), 1u);

    manager().loadNext (list);
    manager().loadPrevious (list);
    EXPECT_NE (manager().getCurrentPresetPath(), a.getFullPathName());

    PresetList empty;
    manager().loadNext (empty);
    EXPECT_EQ (value (punch), 0.0f);
}

TEST_F (PresetManager, SavesThatRunOutOfRoomSayWhyAndKeepTheFile)
{
    // A disk that fills up half way: the kernel writes what fits and refuses
    // the rest. Before, the short file replaced the preset and the save
    // reported success.
    const auto existing = writePreset (root().getChildFile ("User/Bank 1/Kick.torvanis"), { { punch, 65.0f } });
    manager().loadPreset (existing);
    setValue (punch, 35.0f);

    juce::MemoryBlock before;
    ASSERT_TRUE (existing.loadFileAsData (before));
    // Half the size of the existing file lets a write begin but not finish: for a file of 1000
    // bytes the limit would be 500.
    const auto room = (rlim_t) before.getSize() / 2;

    // The three ways to write a preset: onto the current file, onto the same file by way of its
    // name, and into a file that does not exist yet. The titles differ between overwriting and
    // saving, so each case brings its own.
    const struct
    {
        const char* what;
        std::function<bool()> save;
        const char* title;
        juce::File file;
    } cases[] = {
        { "overwrite", [this]
          { return manager().overwriteCurrentPreset(); },
          "Overwrite preset", existing },
        { "save as new over a file of that name", [this]
          { return manager().saveNewPreset ("Bank 1", "Kick"); },
          "Save preset", existing },
        { "save as new", [this]
          { return manager().saveNewPreset ("Bank 1", "Snare"); },
          "Save preset",
          root().getChildFile ("User/Bank 1/Snare.torvanis") },
    };

    for (const auto& c : cases)
    {
        messages.clear();
        const auto folderBefore = snapshot();
        // Starts as true so that only a real false from the save satisfies the check below.
        bool saved = true;
        {
            // The limit applies to the whole process, so it is confined to these braces and covers
            // nothing but the save.
            ScopedFileSizeLimit limit (room);
            ASSERT_TRUE (limit.isActive());
            saved = c.save();
        }

        EXPECT_FALSE (saved) << c.what;
        // The edits are still unsaved after a failure. This also keeps the later cases meaningful,
        // since they save the same edits.
        EXPECT_TRUE (manager().isChanged()) << c.what;
        ASSERT_EQ (messages.size(), 1u) << c.what;
        EXPECT_EQ (messages[0].title, c.title) << c.what;
        // Only the beginning is compared, because the message goes on with an amount that depends
        // on the file.
        EXPECT_TRUE (messages[0].text.startsWith ("An error occurred while saving your preset: the file is larger than the system allows (only "))
            << c.what << ": " << messages[0].text;
        EXPECT_EQ (snapshot(), folderBefore) << c.what;

        // Compared byte for byte: a file that kept its name but was cut short would still be a
        // loss.
        juce::MemoryBlock after;
        existing.loadFileAsData (after);
        EXPECT_EQ (after, before) << c.what;
    }

    // With room again, the same overwrite goes through.
    messages.clear();
    EXPECT_TRUE (manager().overwriteCurrentPreset());
    EXPECT_TRUE (messages.empty());
    EXPECT_FALSE (manager().isChanged());
}
