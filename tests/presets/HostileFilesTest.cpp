// Files a downloaded preset pack or someone else's project may bring along:
// none of them may hang, exhaust memory, mislead or touch files outside the
// preset folders.
#include "PresetTestFixture.h"
#include "core/PluginSettings.h"
#include "core/QLXSafeXml.h"

#include <sys/stat.h>

namespace
{
using HostileFiles = PresetTestFixture;

/** A FIFO nobody writes to: opening it for reading the ordinary way blocks for ever. */
juce::File makeFifo (const juce::File& file)
{
    // mkfifo does not create missing folders, so the parent has to exist first.
    file.getParentDirectory().createDirectory();
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << file.getFullPathName();
    return file;
}

/** A link to an endless device: reading it to its end never finishes. */
juce::File makeDeviceLink (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true)) << file.getFullPathName();
    return file;
}

// Keeps the list's own order and drops the folders, so one joined string checks both which entries
// are listed and how they are ordered.
juce::StringArray entryNames (const PresetList& list)
{
    juce::StringArray names;

    for (const auto& entry : list.entries)
        names.add (juce::File (entry.path).getFileName());

    return names;
}
} // namespace

TEST_F (HostileFiles, FifoAndDeviceInThePresetTreeAreLeftOutOfBothLists)
{
    const auto good = writePreset (root().getChildFile ("User/Pack/Good.torvanis"));
    const auto fifo = makeFifo (root().getChildFile ("User/Pack/x.torvanis"));
    const auto zero = makeDeviceLink (root().getChildFile ("User/Pack/z.torvanis"));
    makeFifo (root().getChildFile ("Default.torvanis"));

    // Both list builders have the same signature, so a loop over member pointers holds them to the
    // same result. The FIFO named Default.torvanis must stay out as well, although that name has a
    // special place in the product list.
    for (const auto build : { &PresetManagerModel::buildProductPresetList, &PresetManagerModel::buildFrameworkPresetList })
    {
        PresetList list;
        (manager().*build) (list);
        EXPECT_EQ (entryNames (list).joinIntoString (","), "Good.torvanis");
    }

    for (const auto& file : { fifo, zero })
    {
        EXPECT_FALSE (manager().isPresetFile (file));
        EXPECT_FALSE (manager().isFactoryPreset (file));
        // A load that opened the FIFO in the ordinary way would hang here, so a regression shows
        // up as a test that does not end as well as a failed check.
        manager().loadPreset (file);
        EXPECT_NE (manager().getCurrentPresetPath(), file.getFullPathName());
    }
}

TEST_F (HostileFiles, FifoAndDeviceAreNeverReadAsMappingsLiveSetsOrSettings)
{
    const auto folder = base.getChildFile ("elsewhere");

    for (const auto& make : { makeFifo, makeDeviceLink })
    {
        // The name goes into the file names and the failure messages, so the two rounds use
        // separate files and can be told apart.
        const auto name = juce::String (make == makeFifo ? "fifo" : "device");
        const auto mappingsFile = make (folder.getChildFile (name + ".qlxmidi"));
        const auto liveSetFile = make (folder.getChildFile (name + ".qlxliveset"));
        const auto settingsFile = make (folder.getChildFile (name + ".settings"));

        auto& mappings = processor->getMidiMappings();
        mappings.loadFromFile (mappingsFile);
        EXPECT_TRUE (mappings.getMappings().empty()) << name;
        // The last file must not be remembered either; an empty mapping list alone could also come
        // from reading a file without mappings.
        EXPECT_NE (mappings.getLastFile(), mappingsFile.getFullPathName()) << name;

        auto& live = processor->getLiveModel();
        live.loadFromFile (liveSetFile);
        EXPECT_NE (live.getLastFile(), liveSetFile.getFullPathName()) << name;

        PluginSettings settings (settingsFile);
        settings.load();
        EXPECT_FALSE (settings.wasLoadedFromFile()) << name;
    }
}

TEST_F (HostileFiles, ImportCopiesNeitherFifoNorDevice)
{
    const auto source = base.getChildFile ("Downloads/Pack");
    writePreset (source.getChildFile ("Good.torvanis"));
    makeFifo (source.getChildFile ("Fifo.torvanis"));
    makeDeviceLink (source.getChildFile ("Zero.torvanis"));

    // The valid preset next to the two special files shows that they are skipped one by one and do
    // not stop the whole import.
    manager().importPresets (source, "Imported");

    const auto bank = root().getChildFile ("User/Imported");
    EXPECT_TRUE (bank.getChildFile ("Good.torvanis").existsAsFile());
    EXPECT_FALSE (bank.getChildFile ("Fifo.torvanis").exists());
    EXPECT_FALSE (bank.getChildFile ("Zero.torvanis").exists());
}

TEST_F (HostileFiles, ReadsAtMostTheLimitPlusOneByte)
{
    const auto file = base.getChildFile ("bytes.bin");
    const size_t limit = 1000;

    // The sizes sit on both sides of the limit: 1000 bytes are read and 1001 are refused, and an
    // empty file counts as a successful read.
    const struct
    {
        size_t size;
        bool read;
    } cases[] = { { 0, true }, { 1, true }, { limit - 1, true }, { limit, true }, { limit + 1, false }, { 5 * limit, false } };

    for (const auto& c : cases)
    {
        // (replaceWithData would delete the file for no bytes at all)
        juce::MemoryBlock written (c.size, true);
        // Deleting and creating the file again lets appendData start from nothing in each round.
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
        ASSERT_TRUE (file.appendData (written.getData(), written.getSize()));

        juce::MemoryBlock read;
        EXPECT_EQ (juce::QLXSafeXml::readRegularFile (file, limit, read), c.read) << c.size;
        // On refusal the block must stay empty, so a caller cannot mistake the first part of an
        // oversized file for its content.
        EXPECT_EQ (read.getSize(), c.read ? c.size : 0) << c.size;
    }

    juce::MemoryBlock read;
    // Here size is not the issue: a device, a FIFO, a folder and a missing path are refused
    // because none of them is a regular file.
    EXPECT_FALSE (juce::QLXSafeXml::readRegularFile (makeDeviceLink (base.getChildFile ("zero")), limit, read));
    EXPECT_FALSE (juce::QLXSafeXml::readRegularFile (makeFifo (base.getChildFile ("fifo")), limit, read));
    EXPECT_FALSE (juce::QLXSafeXml::readRegularFile (base, limit, read));
    EXPECT_FALSE (juce::QLXSafeXml::readRegularFile (base.getChildFile ("missing"), limit, read));
}

TEST_F (HostileFiles, ARefusedPresetChangesNothing)
{
    const auto current = writePreset (root().getChildFile ("User/Bank 1/Current.torvanis"), { { "paramHeat", 10.0f } });
    manager().loadPreset (current);
    // An unsaved edit on top of the loaded preset gives the test something to lose: a refused load
    // must keep both this value and the changed flag.
    setValue ("paramPunch", 33.0f);
    ASSERT_TRUE (manager().isChanged());

    juce::StringArray log;
    RecordingListener listener (log, "l");
    // Added after the first load, so the log starts empty and an entry in it has to come from a
    // later step.
    manager().addListener (&listener);

    juce::MemoryBlock stateBefore;
    processor->getStateInformation (stateBefore);
    const auto currentText = current.loadFileAsString();

    // Covers non-finite words, a number too large for a double, plain text and an empty value.
    for (const auto* badValue : { "nan", "inf", "-inf", "1e999", "loud", "" })
    {
        const auto refused = root().getChildFile ("User/Pack/Refused.torvanis");
        // paramHeat is valid and differs from the current 10, so a loader that applies values
        // before it has checked them all would leave 50 behind.
        auto xml = document ({ { "paramHeat", 50.0f } });
        xml->getChildByAttribute ("id", "paramMix")->setAttribute ("value", badValue);
        refused.getParentDirectory().createDirectory();
        ASSERT_TRUE (xml->writeTo (refused));
        // The file still counts as a preset, which means the refusal has to come from loadPreset
        // and not from the file check.
        ASSERT_TRUE (manager().isPresetFile (refused));

        manager().loadPreset (refused);

        EXPECT_EQ (value ("paramHeat"), 10.0f) << badValue;
        EXPECT_EQ (value ("paramPunch"), 33.0f) << badValue;
        EXPECT_EQ (manager().getCurrentPresetPath(), current.getFullPathName()) << badValue;
        EXPECT_EQ (processor->getCurrentPresetPath(), current.getFullPathName()) << badValue;
        EXPECT_TRUE (manager().isChanged()) << badValue;
        // The log is not cleared between rounds, so the overwrite and the resets at the end of a
        // round must not add to it either.
        EXPECT_TRUE (log.isEmpty()) << badValue;

        juce::MemoryBlock stateAfter;
        processor->getStateInformation (stateAfter);
        EXPECT_EQ (stateAfter, stateBefore) << badValue;

        // Overwrite still aims at the preset that really is current.
        const auto refusedText = refused.loadFileAsString();
        // Saving is the real test of which preset is current: the refused file must keep its text,
        // while the current one changes because it takes in the edited paramPunch.
        ASSERT_TRUE (manager().overwriteCurrentPreset());
        EXPECT_EQ (refused.loadFileAsString(), refusedText) << badValue;
        EXPECT_NE (current.loadFileAsString(), currentText) << badValue;
        // Puts the file, the edit and the changed flag back so that the next bad value meets the
        // same starting point.
        ASSERT_TRUE (current.replaceWithText (currentText));
        setValue ("paramPunch", 33.0f);
        manager().setChanged (true);
    }

    // The listener is a local object, so it must be unregistered before it goes out of scope while
    // the manager lives on.
    manager().removeListener (&listener);
}

TEST_F (HostileFiles, ImportCountsWhatItCopiedAndNamesWhatItSkippedAndWhy)
{
    const auto source = base.getChildFile ("Downloads/Pack");
    writePreset (source.getChildFile ("Good.torvanis"));
    writePreset (source.getChildFile ("sub/Also Good.torvanis"));

    // Pairs a file name, without its extension, with a word its skip message must contain. "dot."
    // becomes "dot..torvanis", so it is the part before the extension that ends in a dot.
    const struct
    {
        const char* name;
        const char* reason;
    } unsafe[] = {
        { " Lead", "space" },
        { "Trail ", "space" },
        { ".hidden", "dot" },
        { "dot.", "dot" },
        { "a?b", "contains" },
        { "a*b", "contains" },
        { "a:b", "contains" },
        { "a\"b", "contains" },
        { "a<b", "contains" },
        { "a>b", "contains" },
        { "a|b", "contains" },
    };

    for (const auto& u : unsafe)
        writePreset (source.getChildFile (juce::String (u.name) + ".torvanis"));

    makeFifo (source.getChildFile ("Fifo.torvanis"));

    juce::StringArray skipped;
    EXPECT_EQ (manager().importPresets (source, "Imported", &skipped), 2);

    const auto bank = root().getChildFile ("User/Imported");
    // Counting once without and once with hidden files gives 2 both times, which proves that no
    // hidden entry slipped into the bank. Only the top level of the bank is counted.
    EXPECT_EQ (bank.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 2);
    EXPECT_EQ (bank.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    // One line per refused file: the 11 names above plus the FIFO make 12. The assertion prints
    // the lines if the number is off.
    ASSERT_EQ (skipped.size(), (int) std::size (unsafe) + 1) << skipped.joinIntoString ("\n");

    for (const auto& u : unsafe)
    {
        const auto prefix = juce::String (u.name) + ".torvanis: ";
        juce::String line;

        // If no line begins with the file's name, the string stays empty and the reason check
        // below fails.
        for (const auto& s : skipped)
            if (s.startsWith (prefix))
                line = s;

        EXPECT_TRUE (line.contains (u.reason)) << u.name << ": " << line;
    }

    EXPECT_TRUE (skipped.joinIntoString ("\n").contains ("Fifo.torvanis: not a readable file"));
}

TEST_F (HostileFiles, PresetsWithAByteOrderMarkOrLatin1BytesAreListedAndLoad)
{
    const auto text = document ({ { "paramHeat", 42.0f } }, {}, "torvanis_ravlok")->toString().toStdString();

    const auto withBom = root().getChildFile ("User/Old/Bom.torvanis");
    // These three bytes are the UTF-8 byte order mark; they stand before the XML declaration,
    // where a strict parser would expect the first tag.
    const auto bomText = "\xef\xbb\xbf" + text;
    withBom.getParentDirectory().createDirectory();
    ASSERT_TRUE (withBom.replaceWithData (bomText.data(), bomText.size()));

    // A Latin-1 tool wrote a root attribute with "Caf\xe9" and declared its encoding.
    auto latin1Text = text;
    // Changes the encoding named in the XML declaration, 5 characters long, so that it agrees with
    // the single-byte letters inserted next.
    latin1Text.replace (latin1Text.find ("UTF-8"), 5, "ISO-8859-1");
    // "<torvanis_ravlok" is 16 characters long, so the attribute lands directly after the root
    // tag's name.
    latin1Text.insert (latin1Text.find ("<torvanis_ravlok") + 16, " author=\"Caf\xe9 J\xe9r\xf4me\"");
    const auto latin1 = root().getChildFile ("User/Old/Latin1.torvanis");
    ASSERT_TRUE (latin1.replaceWithData (latin1Text.data(), latin1Text.size()));

    PresetList list;
    manager().buildProductPresetList (list);
    EXPECT_EQ (entryNames (list).joinIntoString (","), "Bom.torvanis,Latin1.torvanis");

    for (const auto& file : { withBom, latin1 })
    {
        // Resets the value before each load; otherwise the 42 from the first file would hide a
        // second load that did nothing.
        setValue ("paramHeat", 0.0f);
        manager().loadPreset (file);
        EXPECT_EQ (value ("paramHeat"), 42.0f) << file.getFileName();
        EXPECT_EQ (manager().getCurrentPresetPath(), file.getFullPathName());
    }

    // Loading alone does not prove the decoding, so this checks that the single Latin-1 byte e9
    // arrives as the letter whose UTF-8 form is c3 a9.
    EXPECT_EQ (juce::QLXSafeXml::parseFile (latin1)->getStringAttribute ("author"), juce::String::fromUTF8 ("Caf\xc3\xa9 J\xc3\xa9r\xc3\xb4me"));
}

TEST_F (HostileFiles, PresetsOutsideThePresetRootAreNeverOverwrittenRenamedOrDeleted)
{
    const auto elsewhere = base.getChildFile ("elsewhere");
    const auto outside = writePreset (elsewhere.getChildFile ("Outside.torvanis"), { { "paramHeat", 12.0f } });
    // A stored path that starts inside the root and climbs out of it.
    const auto climbingOut = root().getFullPathName() + "/User/" + outside.getRelativePathFrom (root().getChildFile ("User"));
    ASSERT_TRUE (climbingOut.contains ("/../"));
    writePreset (root().getChildFile ("Default.torvanis"));

    for (const auto& current : { outside.getFullPathName(), climbingOut })
    {
        // What a restored host project may name as the current preset.
        manager().setCurrentPresetPath (current);
        // Makes an edit so that there is something to save; an overwrite that did go through would
        // change the outside file's text.
        setValue ("paramHeat", 30.0f);
        const auto before = outside.loadFileAsString();

        EXPECT_FALSE (manager().currentPresetIsInsidePresetRoot()) << current;
        EXPECT_FALSE (manager().overwriteCurrentPreset());
        // Rename and delete are called without looking at a result; the unchanged text, the absent
        // new name and the kept path below show that they did nothing.
        manager().renameCurrentPreset ("Renamed");
        manager().deleteCurrentPreset();

        EXPECT_EQ (outside.loadFileAsString(), before);
        EXPECT_FALSE (elsewhere.getChildFile ("Renamed.torvanis").exists());
        // The path stays exactly as it was set, with its climbing part, and the edit stays
        // unsaved.
        EXPECT_EQ (manager().getCurrentPresetPath(), current);
        EXPECT_TRUE (manager().isChanged());
    }

    // The counterpart: with a preset inside the root the same edit and overwrite succeed, so the
    // refusals above depend on the location and not on overwriting as such.
    const auto inside = writePreset (root().getChildFile ("User/Bank 1/Inside.torvanis"));
    manager().loadPreset (inside);
    EXPECT_TRUE (manager().currentPresetIsInsidePresetRoot());
    setValue ("paramHeat", 30.0f);
    EXPECT_TRUE (manager().overwriteCurrentPreset());
}
