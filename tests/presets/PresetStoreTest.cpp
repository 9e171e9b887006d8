/*
 * Checks which files count as presets, which count as factory presets, and how the two list
 * builders order and present them. Two helpers turn a built list into text: relativePaths shows
 * the entries and verifies their ids, describe shows the menu with ids and ticks. Comparing both
 * for the same list proves that a menu id leads to the entry at that position. The framework list
 * and the product list differ in sorting and in whether the community folder appears, so each has
 * its own test.
 */
#include "PresetTestFixture.h"
#include "presets/PresetListBuilder.h"

namespace
{
using PresetStore = PresetTestFixture;

/** The visible structure of a menu: items as "name#id", sub-menus as
    "name[...]", a tick as a trailing "*". */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // The iterator stays on one level by default; sub-menus are reached through the recursive call
    // below, which lets their contents appear inside the brackets.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        auto text = item.text;

        if (item.subMenu != nullptr)
            text << "[" << describe (*item.subMenu) << "]";
        else
            text << "#" << item.itemID;

        // Added after the brackets, so a ticked sub-menu reads \"Bank 1[Mine#8*]*\", with the
        // item's own tick inside and the folder's outside.
        if (item.isTicked)
            text << "*";

        parts.add (text);
    }

    return parts.joinIntoString (",");
}

juce::StringArray relativePaths (const PresetList& list, const juce::File& root)
{
    juce::StringArray paths;

    for (size_t i = 0; i < list.entries.size(); ++i)
    {
        // Ids count from 1 because a JUCE menu returns 0 when it is dismissed. EXPECT is used
        // since the ASSERT macros cannot stand in a function that returns a value.
        EXPECT_EQ (list.entries[i].id, (int) i + 1);
        paths.add (juce::File (list.entries[i].path).getRelativePathFrom (root));
    }

    return paths;
}
} // namespace

TEST_F (PresetStore, OnlyReadableDocumentsWithTheExtensionAndTagArePresets)
{
    const auto good = writePreset (root().getChildFile ("User/B/Good.torvanis"));
    const auto upperCase = writePreset (root().getChildFile ("User/B/Upper.TORVANIS"));
    const auto wrongExtension = writePreset (root().getChildFile ("User/B/Good.xml"));
    const auto wrongTag = writePreset (root().getChildFile ("User/B/Other.torvanis"), {}, {}, "other_product");
    const auto folder = root().getChildFile ("User/B/Folder.torvanis");
    // A folder with a preset's name: the extension alone must not be enough.
    folder.createDirectory();
    const auto malformed = root().getChildFile ("User/B/Broken.torvanis");
    // The root element is never closed, so the right tag at the start does not save it.
    malformed.replaceWithText ("<torvanis_ravlok><PARAM id=\"paramIn\" value=\"1\"/>");
    const auto empty = root().getChildFile ("User/B/Empty.torvanis");
    empty.replaceWithText ("");
    // Forty bytes that JUCE's own reader never returned from.
    const auto hanging = root().getChildFile ("User/B/Hanging.torvanis");
    hanging.replaceWithText ("<torvanis_ravlok><?"
                             "?>e</torvanis_ravlok>");

    const struct
    {
        juce::File file;
        bool isPreset;
    } cases[] = { { good, true }, { upperCase, true }, { wrongExtension, false }, { wrongTag, false }, { folder, false }, { malformed, false }, { empty, false }, { hanging, false }, { root().getChildFile ("User/B/Missing.torvanis"), false }, { juce::File(), false } };

    for (const auto& c : cases)
        EXPECT_EQ (manager().isPresetFile (c.file), c.isPreset) << c.file.getFullPathName();
}

TEST_F (PresetStore, FactoryIsDecidedByTheFirstRootAttributeOnly)
{
    // The pairs are written in the order they are set, so here type comes second in the root
    // element.
    juce::StringPairArray typeSecond;
    typeSecond.set ("order", "1");
    typeSecond.set ("type", "factory");
    juce::StringPairArray otherName;
    otherName.set ("origin", "factory");
    juce::StringPairArray capitalised;
    capitalised.set ("type", "Factory");

    // What counts is that the value of the first attribute is exactly \"factory\", in lower case.
    // Its name is irrelevant, as Origin shows, and so are the folder and the root tag. The
    // extension still matters. ForeignTag is therefore a factory file although isPresetFile would
    // reject its tag.
    const struct
    {
        juce::File file;
        bool isFactory;
    } cases[] = {
        { writePreset (root().getChildFile ("User/B/Copied.torvanis"), {}, factoryAttributes()), true },
        { writePreset (root().getChildFile ("Factory/Kick/Plain.torvanis")), false },
        { writePreset (root().getChildFile ("Factory/Kick/Second.torvanis"), {}, typeSecond), false },
        { writePreset (root().getChildFile ("Factory/Kick/Origin.torvanis"), {}, otherName), true },
        { writePreset (root().getChildFile ("Factory/Kick/Capital.torvanis"), {}, capitalised), false },
        { writePreset (root().getChildFile ("Factory/Kick/ForeignTag.torvanis"), {}, factoryAttributes(), "other_product"), true },
        { writePreset (root().getChildFile ("Factory/Kick/WrongExtension.xml"), {}, factoryAttributes()), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (manager().isFactoryPreset (c.file), c.isFactory) << c.file.getFileName();
}

TEST_F (PresetStore, FrameworkListOrdersFoldersByPrefixAndFilesByOrder)
{
    writePreset (manager().getDefaultPresetFile());
    writePreset (root().getChildFile ("Factory/Loops/L.torvanis"));
    writePreset (root().getChildFile ("Factory/05 Bass/N.torvanis"));
    writePreset (root().getChildFile ("Factory/_10 Snares/S.torvanis"));
    writePreset (root().getChildFile ("Factory/_05 Bass/B.torvanis"));
    juce::StringPairArray order3;
    order3.set ("order", "3");
    writePreset (root().getChildFile ("Factory/A Third.torvanis"), {}, order3);
    writePreset (root().getChildFile ("Factory/B Plain.torvanis"));
    writePreset (root().getChildFile ("Factory/C Plain.torvanis"));
    writePreset (root().getChildFile ("QLX Community/Shared.torvanis"));
    writePreset (root().getChildFile ("User/Bank 1/Mine.torvanis"));

    // Expected order: the default, then factory folders before loose factory files, then
    // community, then user. _05 and _10 sort by their numbers; \"05 Bass\" and Loops have no valid
    // prefix, share the last key and go by name. Files without an order attribute come before A
    // Third with its 3, against the alphabet.
    PresetList list;
    manager().buildFrameworkPresetList (list);

    EXPECT_EQ (relativePaths (list, root()).joinIntoString ("|"),
               "Default.torvanis|Factory/_05 Bass/B.torvanis|Factory/_10 Snares/S.torvanis|Factory/05 Bass/N.torvanis"
               "|Factory/Loops/L.torvanis|Factory/B Plain.torvanis|Factory/C Plain.torvanis|Factory/A Third.torvanis"
               "|QLX Community/Shared.torvanis|User/Bank 1/Mine.torvanis");

    // The processor starts on the default preset, so its item is ticked.
    EXPECT_EQ (describe (list.menu),
               "Default#1*,Factory Presets[Bass[B#2],Snares[S#3],05 Bass[N#4],Loops[L#5],B Plain#6,C Plain#7,A Third#8],"
               "QLX Community Presets[Shared#9],User Presets[Bank 1[Mine#10]]");
}

// Numbers in names are compared as numbers, so Kit 9 precedes Kit 10, where a comparison by
// character would reverse them. The community file is written only to show that this list leaves
// it out.
TEST_F (PresetStore, ProductListUsesNaturalPathOrderAndNoCommunity)
{
    writePreset (manager().getDefaultPresetFile());
    juce::StringPairArray order5;
    order5.set ("order", "5");
    writePreset (root().getChildFile ("Factory/Kit 10/K.torvanis"));
    writePreset (root().getChildFile ("Factory/Kit 9/K.torvanis"));
    writePreset (root().getChildFile ("Factory/_20 Bass/B.torvanis"));
    writePreset (root().getChildFile ("Factory/_03 Bass/B.torvanis"));
    writePreset (root().getChildFile ("Factory/preset 10.torvanis"), {}, order5);
    writePreset (root().getChildFile ("Factory/Preset 2.torvanis"));
    writePreset (root().getChildFile ("QLX Community/Shared.torvanis"));
    const auto mine = writePreset (root().getChildFile ("User/Bank 1/Mine.torvanis"));
    // Moves the current preset away from the default, so that the tick has to follow it into a
    // sub-menu.
    manager().loadPreset (mine);

    PresetList list;
    manager().buildProductPresetList (list);

    // _03 Bass and _20 Bass are both shown as Bass but stay two sub-menus, because folders are
    // told apart by path and not by their displayed name.
    EXPECT_EQ (relativePaths (list, root()).joinIntoString ("|"),
               "Default.torvanis|Factory/_03 Bass/B.torvanis|Factory/_20 Bass/B.torvanis|Factory/Kit 9/K.torvanis"
               "|Factory/Kit 10/K.torvanis|Factory/Preset 2.torvanis|Factory/preset 10.torvanis|User/Bank 1/Mine.torvanis");

    // The current preset and the folder holding it are ticked.
    EXPECT_EQ (describe (list.menu),
               "Default#1,Factory Presets[Bass[B#2],Bass[B#3],Kit 9[K#4],Kit 10[K#5],Preset 2#6,preset 10#7],"
               "User Presets[Bank 1[Mine#8*]*]");
}

// The default file is listed on the strength of its existence, without a look at its contents. The
// other files have to qualify: B fails on its extension, C on its tag, D on the unclosed root, and
// the last one is hidden.
TEST_F (PresetStore, DefaultIsTheFirstEntryWhateverItHoldsAndBrokenFilesAreLeftOut)
{
    root().createDirectory();
    ASSERT_TRUE (manager().getDefaultPresetFile().replaceWithText ("not even xml"));
    writePreset (root().getChildFile ("Factory/A.torvanis"));
    writePreset (root().getChildFile ("Factory/B.xml"));
    writePreset (root().getChildFile ("Factory/C.torvanis"), {}, {}, "other_product");
    root().getChildFile ("Factory/D.torvanis").replaceWithText ("<torvanis_ravlok>");
    writePreset (root().getChildFile ("Factory/.Hidden.torvanis"));

    PresetList list;
    manager().buildFrameworkPresetList (list);
    EXPECT_EQ (relativePaths (list, root()).joinIntoString ("|"), "Default.torvanis|Factory/A.torvanis");

    manager().getDefaultPresetFile().deleteFile();
    // The same list object is filled again. Its old entries and menu must be replaced, and with
    // the default gone, A moves up from id 2 to id 1.
    manager().buildProductPresetList (list);
    EXPECT_EQ (relativePaths (list, root()).joinIntoString ("|"), "Factory/A.torvanis");
    EXPECT_EQ (describe (list.menu), "Factory Presets[A#1],User Presets[]");
}

TEST_F (PresetStore, MissingPresetRootListsEmptyMenus)
{
    PresetList list;
    // A leftover entry from an earlier build; it must disappear even when there is nothing to
    // list.
    list.entries.push_back ({ 1, "stale" });
    manager().buildFrameworkPresetList (list);

    EXPECT_TRUE (list.entries.empty());
    // The section menus stay in place when empty, while the default item is missing because its
    // file is.
    EXPECT_EQ (describe (list.menu), "Factory Presets[],QLX Community Presets[],User Presets[]");
    EXPECT_FALSE (root().exists()) << "listing must not create folders";
}

TEST_F (PresetStore, FolderNamesFollowTheUnderscorePrefixRule)
{
    // The prefix is an underscore, exactly two digits and a space. \"_05 Bass\" gives key 5 and
    // the name Bass; \"_5 Bass\", \"_05Bass\" and \"_0a Bass\" each break the pattern, so they are
    // shown in full with key 999. That lies above the highest possible prefix, 99, so unnumbered
    // folders sort last.
    const struct
    {
        const char* name;
        const char* shown;
        int key;
    } cases[] = { { "_05 Bass", "Bass", 5 }, { "_00 First", "First", 0 }, { "_99 Last Words", "Last Words", 99 }, { "05 Bass", "05 Bass", 999 }, { "_5 Bass", "_5 Bass", 999 }, { "_05Bass", "_05Bass", 999 }, { "_0a Bass", "_0a Bass", 999 }, { "Loops", "Loops", 999 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetListBuilder::folderDisplayName (c.name), c.shown) << c.name;
        EXPECT_EQ (PresetListBuilder::folderSortKey (c.name), c.key) << c.name;
    }
}

TEST_F (PresetStore, BankFoldersAreListedAndCreatedOnDemand)
{
    // Asked before the root exists: the answer is an empty list, not a failure.
    EXPECT_TRUE (manager().getUserBanks().isEmpty());

    // This getter has a side effect: it creates the folder, and its parents, if they are missing.
    const auto bank = manager().getUserBankFolder ("Bank 1");
    EXPECT_TRUE (bank.isDirectory());
    EXPECT_EQ (bank, root().getChildFile ("User/Bank 1"));
    root().getChildFile ("User/Drums").createDirectory();
    // A file lying directly in User, to show that only folders are reported as banks.
    writePreset (root().getChildFile ("User/Loose.torvanis"));

    auto banks = manager().getUserBanks();
    // Folder order on disk is not defined, so the names are sorted before they are compared.
    banks.sort (false);
    EXPECT_EQ (banks.joinIntoString ("|"), "Bank 1|Drums");
}

TEST_F (PresetStore, AFolderLinkBackToAParentDoesNotLoopTheListing)
{
    const auto bank = root().getChildFile ("User/Bank 1");
    writePreset (bank.getChildFile ("Mine.torvanis"));
    // createSymbolicLink is called on the target and given the place of the link. Following this
    // one leads from User to Bank 1 to User and so on without end.
    ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (bank.getChildFile ("Back to User"), true));
    // The shorter loop, a folder that contains a link to itself.
    ASSERT_TRUE (bank.createSymbolicLink (bank.getChildFile ("Here"), true));

    PresetList list;
    manager().buildProductPresetList (list);

    // Mine must appear exactly once. Stopping at some depth would end the loop too, but would list
    // the same file again under longer paths.
    EXPECT_EQ (relativePaths (list, root()).joinIntoString ("|"), "User/Bank 1/Mine.torvanis");
    // The links do not show up as empty sub-menus either.
    EXPECT_EQ (describe (list.menu), "Factory Presets[],User Presets[Bank 1[Mine#1]]");
}
