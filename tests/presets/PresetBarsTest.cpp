/*
 * Plays the user of two preset menu bars and their dialogs without putting a popup on screen.
 * Requests for menus, dialogs, file choosers and messages go to a recorder, and a test answers one
 * by calling the callback stored with it. The answer runs synchronously, so the next dialog in a
 * chain is already recorded when the call returns, and the last entry of a vector is the newest
 * popup. The bars share one preset manager, and the tests compare its current path, the labels and
 * the files on disk with what was answered. Bars are locals of the test bodies, so they are gone
 * before TearDown takes the recorder away.
 */
#include "PresetTestFixture.h"

#include "presets/PresetDialogs.h"
#include "presets/PresetMenuComponent.h"
#include "presets/PresetPopups.h"
#include "presets/TorvanisRavlokPresetMenuComponent.h"

namespace
{
/** Records what the bars and dialogs would show, so a test can look at it and answer it. */
struct RecordedPopups
{
    // Holds copies of the menu and its options, because the presenter gets them by reference and a
    // test reads them after that call has returned. The callback takes the id of the chosen item,
    // or 0 for a menu that was dismissed.
    struct Menu
    {
        juce::PopupMenu menu;
        juce::PopupMenu::Options options;
        PresetPopups::MenuCallback callback;
    };

    // Can be answered more than once: the callback stays stored after a call, so a test can cancel
    // a dialog and then accept the same one.
    struct Dialog
    {
        const void* owner = nullptr;
        PresetDialog dialog;
        PresetPopups::DialogCallback callback;
    };

    struct Chooser
    {
        PresetFileRequest request;
        PresetPopups::FileCallback callback;
    };

    struct Message
    {
        juce::MessageBoxIconType icon;
        juce::String title, text;
    };

    // Growing this or the other vectors may move their elements. A test that needs a popup after
    // an answer that can record another one of the same kind takes a copy of it.
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
    std::vector<Chooser> choosers;
    std::vector<Message> messages;
    std::vector<juce::File> revealed;

    // Builds the table of functions that stands in for the real popups. The lambdas capture this,
    // so the recorder has to stay at the same address and outlive the override that uses them.
    PresetPopups presenter()
    {
        PresetPopups popups;
        popups.showMenu = [this] (const void*, const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, PresetPopups::MenuCallback cb)
        { menus.push_back ({ menu, options, std::move (cb) }); };
        popups.showDialog = [this] (const void* owner, const PresetDialog& dialog, PresetPopups::DialogCallback cb)
        { dialogs.push_back ({ owner, dialog, std::move (cb) }); };
        popups.chooseFile = [this] (const void*, const PresetFileRequest& request, PresetPopups::FileCallback cb)
        { choosers.push_back ({ request, std::move (cb) }); };
        popups.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
        { messages.push_back ({ icon, title, text }); };
        popups.reveal = [this] (const juce::File& file)
        { revealed.push_back (file); };
        // Leaves the vectors alone, so a popup stays readable and answerable for the test even
        // after a bar has dismissed it.
        popups.dismiss = [] (const void*) {};
        return popups;
    }
};

/** Item texts, section headers marked with "#". */
juce::StringArray texts (const juce::PopupMenu& menu)
{
    juce::StringArray result;

    // The iterator does not descend into submenus, so a submenu counts as one entry with its own
    // title. A separator comes out as an empty string.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        result.add ((it.getItem().isSectionHeader ? "#" : "") + it.getItem().text);

    return result;
}

// Returns the id of the first item with exactly this text. Without a match it gives 0, the same
// value as a dismissed menu, so a misspelt text makes the callback do nothing and the expectations
// after it fail.
int itemId (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().itemID;

    return 0;
}

juce::StringArray buttonTexts (const PresetDialog& dialog)
{
    juce::StringArray result;

    for (const auto& button : dialog.buttons)
        result.add (button.text);

    return result;
}

/** Presses a button of a dialog by its text, with the fields as the dialog filled them in unless given. */
void press (const RecordedPopups::Dialog& shown, const juce::String& buttonText, juce::String comboText = {}, juce::String editorText = {})
{
    PresetDialogAnswer answer;
    // The dialogs here number their buttons from 0, so -1 can stand for "no such button". The
    // comparison is exact: "NO" and "No" belong to different dialogs and do not match each other.
    answer.result = -1;

    for (const auto& button : shown.dialog.buttons)
        if (button.text == buttonText)
            answer.result = button.result;

    // On failure this leaves press() alone, not the calling test: the callback is not run, and the
    // test goes on to its next expectation.
    ASSERT_NE (answer.result, -1) << buttonText;

    const auto& d = shown.dialog;
    // The first that applies wins: the argument, the text the dialog was opened with, the fallback
    // for an empty list, the first list item. A new preset dialog without banks has no text and no
    // items, so pressing SAVE without arguments would answer "Bank 1". An empty argument means
    // "not given", so press() cannot answer with a field the user has cleared.
    answer.comboText = comboText.isNotEmpty()     ? comboText
                       : d.comboText.isNotEmpty() ? d.comboText
                                                  : (d.comboItems.isEmpty() ? d.comboTextWhenEmpty : d.comboItems[0]);
    answer.editorText = editorText.isNotEmpty() ? editorText : d.editorText;
    shown.callback (answer);
}

// The recorder is declared before the override that refers to it, so it is also destroyed after
// it.
struct PresetBars : PresetTestFixture
{
    RecordedPopups popups;
    std::unique_ptr<PresetPopups::ScopedOverride> scopedPopups;

    void SetUp() override
    {
        PresetTestFixture::SetUp();
        scopedPopups = std::make_unique<PresetPopups::ScopedOverride> (popups.presenter());
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the override is gone before the base fixture clears
        // up.
        scopedPopups.reset();
        PresetTestFixture::TearDown();
    }

    // Writes the file on every call, so a snapshot meant to detect changes has to be taken after
    // it. The Factory folder and the factory attributes together set it apart from the presets
    // made by userPreset().
    juce::File factoryPreset() { return writePreset (root().getChildFile ("Factory/Drums/Fat.torvanis"), {}, factoryAttributes()); }
    juce::File userPreset (const juce::String& name = "Mine") { return writePreset (root().getChildFile ("User/Bank 1/" + name + ".torvanis")); }

    // Opens the save menu through the button handler and returns its texts. The menu stays last in
    // the recorder, so callers go on to read its options or call its callback through
    // popups.menus.back(). If no menu was ever recorded, the result is an empty list rather than a
    // read past the end.
    juce::StringArray saveMenuOf (TorvanisPresetMenuComponent& bar)
    {
        const auto before = popups.menus.size();
        bar.buttonClicked (&bar.getSaveButton());
        EXPECT_EQ (popups.menus.size(), before + 1);
        return popups.menus.empty() ? juce::StringArray() : texts (popups.menus.back().menu);
    }
};

bool italic (juce::Label& label) { return label.getFont().isItalic(); }

// Compares the area the two images share, so a difference in size alone counts as nothing. Callers
// therefore give the label a fixed size before the first snapshot.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}
} // namespace

// Both bars hang on the same manager, and presets are loaded through the manager rather than
// through a bar. The labels and menus checked here therefore also show that each bar follows a
// change it did not make itself.
TEST_F (PresetBars, FactoryPresetsCanOnlyBeSavedAsNewAndNotRenamed)
{
    TorvanisRavlokPresetMenuComponent productBar (manager());
    PresetMenuComponent frameworkBar (manager());
    auto& frameworkLabel = frameworkBar.getSelection().getLabel();

    manager().loadPreset (factoryPreset());
    EXPECT_EQ (saveMenuOf (productBar), juce::StringArray ({ "Save as new preset..." }));
    EXPECT_EQ (popups.menus.back().options.getMinimumWidth(), 195);
    EXPECT_EQ (popups.menus.back().options.getTargetComponent(), &productBar.getSaveButton());
    EXPECT_FALSE (frameworkLabel.isEditableOnDoubleClick());
    EXPECT_EQ (frameworkLabel.getText(), "Fat");

    manager().loadPreset (userPreset());
    EXPECT_EQ (saveMenuOf (productBar), juce::StringArray ({ "Overwrite current preset", "Save as new preset...", "Rename current preset..." }));
    EXPECT_TRUE (frameworkLabel.isEditableOnDoubleClick());
    EXPECT_FALSE (frameworkLabel.isEditableOnSingleClick());
    EXPECT_EQ (frameworkLabel.getText(), "Mine");
    EXPECT_EQ (productBar.getNameLabel().getText(), "Mine");
}

TEST_F (PresetBars, APresetOutsideThePresetFoldersCanOnlyBeSavedAsNew)
{
    TorvanisRavlokPresetMenuComponent productBar (manager());
    const auto outside = writePreset (base.getChildFile ("elsewhere/Theirs.torvanis"));
    // Makes the file current without loading it. It was written with the same arguments as a user
    // preset apart from its path, so it is the location that shortens the menu.
    manager().setCurrentPresetPath (outside.getFullPathName());
    EXPECT_EQ (saveMenuOf (productBar), juce::StringArray ({ "Save as new preset..." }));

    manager().loadPreset (userPreset());
    EXPECT_EQ (saveMenuOf (productBar), juce::StringArray ({ "Overwrite current preset", "Save as new preset...", "Rename current preset..." }));
}

TEST_F (PresetBars, NameTurnsItalicAfterAChangeOnUserPresetsOnly)
{
    TorvanisRavlokPresetMenuComponent productBar (manager());
    PresetMenuComponent frameworkBar (manager());
    auto& productLabel = productBar.getNameLabel();
    auto& frameworkLabel = frameworkBar.getSelection().getLabel();
    // Runs the timer callbacks by hand, so the test does not depend on real time passing or on a
    // message loop.
    const auto tick = [&]
    {
        productBar.timerCallback();
        frameworkBar.timerCallback();
    };

    const auto user = userPreset();
    manager().loadPreset (user);
    tick();
    EXPECT_FALSE (italic (productLabel));
    EXPECT_FALSE (italic (frameworkLabel));

    // The marker must show in the pixels, not only in the font's flags.
    productLabel.setSize (200, 30);
    frameworkLabel.setSize (200, 30);
    // Taken while the text is upright, as the reference for the comparison after the change. The
    // text is "Mine" both times, so what differs is the way it is drawn.
    const auto productPlain = productLabel.createComponentSnapshot (productLabel.getLocalBounds());
    const auto frameworkPlain = frameworkLabel.createComponentSnapshot (frameworkLabel.getLocalBounds());

    setValue ("paramHeat", 30.0f);
    tick();
    EXPECT_TRUE (italic (productLabel));
    EXPECT_TRUE (italic (frameworkLabel));
    // More than 20 of the 200 x 30 = 6000 pixels have to differ, which a typeface that ignores the
    // italic flag would not reach.
    EXPECT_GT (differingPixels (productPlain, productLabel.createComponentSnapshot (productLabel.getLocalBounds())), 20);
    EXPECT_GT (differingPixels (frameworkPlain, frameworkLabel.createComponentSnapshot (frameworkLabel.getLocalBounds())), 20);

    // Overwrite through the save menu and its confirmation.
    popups.menus.clear();
    productBar.showSaveMenu();
    popups.menus.back().callback (itemId (popups.menus.back().menu, "Overwrite current preset"));
    ASSERT_EQ (popups.dialogs.size(), 1u);
    press (popups.dialogs.back(), "YES");
    // The product bar did the saving and has to be upright at once, before any tick. The framework
    // bar is checked after its next timer callback.
    EXPECT_FALSE (italic (productLabel));
    EXPECT_FALSE (manager().isChanged());
    // Reads the value back from the file, since a cleared change mark alone would not prove that
    // 30 was written.
    EXPECT_EQ (juce::XmlDocument::parse (user)->getChildByAttribute ("id", "paramHeat")->getDoubleAttribute ("value"), 30.0);
    tick();
    EXPECT_FALSE (italic (frameworkLabel));

    manager().loadPreset (factoryPreset());
    setValue ("paramHeat", 50.0f);
    // Makes sure the preset really counts as changed. Otherwise the upright labels below could
    // simply mean that nothing had happened.
    ASSERT_TRUE (manager().isChanged());
    tick();
    EXPECT_FALSE (italic (productLabel));
    EXPECT_FALSE (italic (frameworkLabel));
}

TEST_F (PresetBars, OverwriteDialogAsksAndNoWritesNothing)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    manager().loadPreset (userPreset());
    setValue ("paramHeat", 30.0f);
    // Taken after the preset is written and the value moved, so a difference later on can only
    // come from the answer to the dialog.
    const auto before = snapshot();

    bar.confirmOverwrite();
    ASSERT_EQ (popups.dialogs.size(), 1u);
    const auto& shown = popups.dialogs.back();
    EXPECT_EQ (shown.dialog.title, "OVERWRITE PRESET");
    EXPECT_EQ (shown.dialog.message, "Are you sure you want to overwrite current preset?");
    EXPECT_EQ (shown.dialog.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (buttonTexts (shown.dialog), juce::StringArray ({ "NO", "YES" }));
    // The refusing button answers 0 and the accepting one 1. Tests that fill in a
    // PresetDialogAnswer by hand use 1 to accept for the same reason.
    EXPECT_EQ (shown.dialog.buttons[0].result, 0);
    EXPECT_EQ (shown.dialog.buttons[1].result, 1);

    press (shown, "NO");
    EXPECT_EQ (snapshot(), before);
    // The change mark has to survive as well: a NO that cleared it would make unsaved settings
    // look saved.
    EXPECT_TRUE (manager().isChanged());
}

// Five dialogs follow one another: the new preset dialog, the same again for a second save, the
// replace question, the new preset dialog after CANCEL, and the replace question once more. The
// size checks pin this order, so an extra or absent dialog fails where it occurs.
TEST_F (PresetBars, NewPresetDialogSavesOnlyOnSave)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    const auto before = snapshot();

    bar.showSaveMenu();
    popups.menus.back().callback (itemId (popups.menus.back().menu, "Save as new preset..."));
    ASSERT_EQ (popups.dialogs.size(), 1u);
    const auto shown = popups.dialogs.back();
    EXPECT_EQ (shown.dialog.title, "NEW PRESET");
    EXPECT_EQ (shown.dialog.message, "");
    EXPECT_EQ (shown.dialog.comboName, "bank_name");
    EXPECT_EQ (shown.dialog.comboLabel, "bank");
    // No user bank exists yet, so there is nothing to choose from and the field falls back to
    // "Bank 1".
    EXPECT_TRUE (shown.dialog.comboItems.isEmpty());
    EXPECT_EQ (shown.dialog.comboTextWhenEmpty, "Bank 1");
    EXPECT_EQ (shown.dialog.editorName, "preset_name");
    EXPECT_EQ (shown.dialog.editorLabel, "preset");
    EXPECT_EQ (shown.dialog.editorText, "New Preset");
    EXPECT_EQ (buttonTexts (shown.dialog), juce::StringArray ({ "CANCEL", "SAVE" }));

    press (shown, "CANCEL");
    EXPECT_EQ (snapshot(), before);

    setValue ("paramHeat", 25.0f);
    // Answers the dialog that was cancelled above a second time. The bank is given as "Drums",
    // while the preset name is left to the dialog's own "New Preset", which leads to
    // User/Drums/New Preset.torvanis.
    press (shown, "SAVE", "Drums");
    const auto saved = root().getChildFile ("User/Drums/New Preset.torvanis");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (manager().getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (bar.getNameLabel().getText(), "New Preset");
    // An id of -1 means the path is not in the list. The test never asks for a rebuild, so the bar
    // has to pick up the new file by itself.
    EXPECT_NE (bar.getPresetList().findLastIdOf (saved.getFullPathName()), -1);

    // The bank now exists and is offered.
    bar.showNewPresetDialog();
    EXPECT_EQ (popups.dialogs.back().dialog.comboItems, juce::StringArray ({ "Drums" }));

    // The same name again asks before anything is replaced, naming the file.
    const auto firstSave = saved.loadFileAsString();
    // The file on disk was saved with 25. Moving the value to 75 makes a replaced file differ from
    // firstSave, so the text comparisons below can tell a kept file from an overwritten one.
    setValue ("paramHeat", 75.0f);
    press (popups.dialogs.back(), "SAVE", "Drums", "New Preset");
    ASSERT_EQ (popups.dialogs.size(), 3u);
    // A copy, because the CANCEL below records another dialog and the vector may move its
    // elements.
    const auto replace = popups.dialogs.back();
    EXPECT_EQ (replace.dialog.title, "REPLACE PRESET");
    EXPECT_TRUE (replace.dialog.message.contains (saved.getFullPathName())) << replace.dialog.message;
    EXPECT_EQ (buttonTexts (replace.dialog), juce::StringArray ({ "CANCEL", "REPLACE" }));
    // The file must still be untouched while the question is open, not just after it was answered
    // with CANCEL.
    EXPECT_EQ (saved.loadFileAsString(), firstSave);

    // Cancel keeps the file, and the dialog comes back with what was typed.
    press (replace, "CANCEL");
    EXPECT_EQ (saved.loadFileAsString(), firstSave);
    ASSERT_EQ (popups.dialogs.size(), 4u);
    EXPECT_EQ (popups.dialogs.back().dialog.title, "NEW PRESET");
    EXPECT_EQ (popups.dialogs.back().dialog.comboText, "Drums");
    EXPECT_EQ (popups.dialogs.back().dialog.editorText, "New Preset");

    // Replace writes the current settings over it.
    press (popups.dialogs.back(), "SAVE");
    ASSERT_EQ (popups.dialogs.size(), 5u);
    // No texts were passed to the SAVE before this, so press() used the "Drums" and "New Preset"
    // the dialog had been given back. The question is therefore about the same file.
    press (popups.dialogs.back(), "REPLACE");
    EXPECT_NE (saved.loadFileAsString(), firstSave);
    EXPECT_EQ (manager().getCurrentPresetPath(), saved.getFullPathName());
    // Exactly one file is left in the bank, so replacing leaves neither a second copy nor a
    // temporary file behind.
    EXPECT_EQ (saved.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
}

// A name that cannot become a file says which rule it breaks, saves nothing,
// and the dialog comes back with what was typed, to be fixed.
TEST_F (PresetBars, ANameThatCannotBeSavedSaysWhyAndComesBack)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    const auto before = snapshot();
    // One byte per letter makes 201 bytes, the shortest name that is over the limit of 200.
    const auto tooLong = juce::String::repeatedString ("a", 201);

    struct Case
    {
        juce::String bank, preset, says;
    };
    // Each row breaks one rule in one field and leaves the other field usable, so the message can
    // only be about that rule. The texts are fragments, matched with contains(). A name of spaces
    // gets the same message as an empty one.
    const Case cases[] = {
        { "Drums", "", "The preset needs a name." },
        { "Drums", "   ", "The preset needs a name." },
        { "Drums", "a/b", "contains one of /" },
        { "Drums", "..", "begins or ends with a dot" },
        { "Drums", tooLong, "longer than 200 bytes (201 typed)" },
        { "Drums", "CON", "reserved" },
        { "", "Kick", "The bank needs a name." },
        { "x:y", "Kick", "The bank name \"x:y\" cannot be used" },
    };

    for (const auto& c : cases)
    {
        // Answered as typed: empty fields included.
        bar.showNewPresetDialog();
        // Built by hand because press() would replace an empty bank with the dialog's default, and
        // the row with no bank would then never be tested.
        PresetDialogAnswer typed;
        typed.result = 1;
        typed.comboText = c.bank;
        typed.editorText = c.preset;
        popups.dialogs.back().callback (typed);
        const auto said = popups.dialogs.back();
        EXPECT_EQ (said.dialog.icon, juce::MessageBoxIconType::WarningIcon) << c.preset;
        EXPECT_TRUE (said.dialog.message.contains (c.says)) << said.dialog.message;
        // Compared with the one snapshot taken before the loop, so a file or bank folder left by
        // an earlier row would show up here too.
        EXPECT_EQ (snapshot(), before) << c.preset;

        press (said, "OK");
        const auto again = popups.dialogs.back();
        EXPECT_EQ (again.dialog.title, "NEW PRESET");
        EXPECT_EQ (again.dialog.comboText, c.bank);
        // The text comes back exactly as typed: the name of three spaces returns as three spaces,
        // not trimmed.
        EXPECT_EQ (again.dialog.editorText, c.preset);
    }
}

// A user preset is renamed from the save menu; a name taken by another preset
// or unusable as a file name says why and leaves every file alone.
TEST_F (PresetBars, RenameMovesTheUserPresetAndNeverReplacesAnother)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    const auto mine = userPreset ("Mine"), other = userPreset ("Other");
    manager().loadPreset (mine);
    const auto otherText = other.loadFileAsString();

    // Goes the whole way from the save button through the menu item to the dialog's answer. It
    // fills in the answer itself, so an empty name reaches the bar as an empty name.
    auto rename = [&] (const juce::String& typed)
    {
        saveMenuOf (bar);
        popups.menus.back().callback (itemId (popups.menus.back().menu, "Rename current preset..."));
        // A copy, since a refused name records a warning while this dialog's callback is still
        // running.
        const auto shown = popups.dialogs.back();
        EXPECT_EQ (shown.dialog.title, "RENAME PRESET");
        PresetDialogAnswer typedAnswer;
        typedAnswer.result = 1;
        typedAnswer.editorText = typed;
        shown.callback (typedAnswer);
    };

    // One name for each kind of refusal: taken by another preset in the bank, not usable as a file
    // name, and empty.
    for (const auto* refused : { "Other", "a/b", "" })
    {
        // Counted anew in each round, because a round leaves three dialogs behind: rename,
        // warning, and rename again after OK.
        const auto dialogs = popups.dialogs.size();
        rename (refused);
        ASSERT_EQ (popups.dialogs.size(), dialogs + 2) << refused;
        EXPECT_EQ (popups.dialogs.back().dialog.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (mine.existsAsFile());
        EXPECT_EQ (other.loadFileAsString(), otherText);
        EXPECT_EQ (manager().getCurrentPresetPath(), mine.getFullPathName());

        // OK brings the dialog back with what was typed.
        press (popups.dialogs.back(), "OK");
        EXPECT_EQ (popups.dialogs.back().dialog.title, "RENAME PRESET");
        // An empty name is the exception: the dialog then comes back with the preset's current
        // name, "Mine", instead of an empty field.
        EXPECT_EQ (popups.dialogs.back().dialog.editorText, refused[0] != 0 ? juce::String (refused) : mine.getFileNameWithoutExtension());
    }

    // Spaces around the name are dropped and the one inside is kept, so the file becomes "Snare
    // Bus.torvanis".
    rename ("  Snare Bus ");
    const auto renamed = mine.getSiblingFile ("Snare Bus.torvanis");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (mine.exists());
    EXPECT_EQ (manager().getCurrentPresetPath(), renamed.getFullPathName());
    EXPECT_EQ (bar.getNameLabel().getText(), "Snare Bus");
    EXPECT_EQ (other.loadFileAsString(), otherText);

    // Factory presets are not offered for renaming.
    manager().loadPreset (factoryPreset());
    EXPECT_FALSE (saveMenuOf (bar).contains ("Rename current preset..."));
}

TEST_F (PresetBars, ContextMenuShowsTheFileNameWithItsExtension)
{
    // Written before the bar is built, so that the bar finds a default preset to show when it
    // starts.
    writePreset (manager().getDefaultPresetFile());
    PresetMenuComponent bar (manager());
    int learnt = 0;
    bar.onMidiLearn = [&]
    { ++learnt; };
    ASSERT_EQ (bar.getSelection().getLabel().getText(), "Default");

    bar.showContextMenu();
    ASSERT_EQ (popups.menus.size(), 1u);
    // The header names the file with its extension, while the label checked above shows the bare
    // name "Default".
    EXPECT_EQ (texts (popups.menus.back().menu), juce::StringArray ({ "#Preset: Default.torvanis", "MIDI learn..." }));

    popups.menus.back().callback (itemId (popups.menus.back().menu, "MIDI learn..."));
    EXPECT_EQ (learnt, 1);
}

TEST_F (PresetBars, ListMenusLoadTheChosenPreset)
{
    writePreset (manager().getDefaultPresetFile());
    const auto user = userPreset();
    TorvanisRavlokPresetMenuComponent productBar (manager());
    PresetMenuComponent frameworkBar (manager());

    productBar.showPresetMenu();
    ASSERT_EQ (popups.menus.size(), 1u);
    EXPECT_EQ (popups.menus.back().options.getMinimumWidth(), 175);
    EXPECT_EQ (popups.menus.back().options.getTargetComponent(), &productBar.getNameLabel());
    // Menu items use the ids of the bar's own preset list, so looking up the path gives the id a
    // click on that item would return.
    popups.menus.back().callback (productBar.getPresetList().findLastIdOf (user.getFullPathName()));
    EXPECT_EQ (manager().getCurrentPresetPath(), user.getFullPathName());

    frameworkBar.showPresetMenu();
    EXPECT_EQ (popups.menus.back().options.getMinimumWidth(), 195);
    // Id 1 is the default preset in this menu, as the path below confirms.
    popups.menus.back().callback (1);
    EXPECT_EQ (manager().getCurrentPresetPath(), manager().getDefaultPresetFile().getFullPathName());

    // Dismissing a menu loads nothing.
    productBar.showPresetMenu();
    popups.menus.back().callback (0);
    EXPECT_EQ (manager().getCurrentPresetPath(), manager().getDefaultPresetFile().getFullPathName());

    // The dismissed menu left the default preset current, so this step starts there, moves on to
    // "Mine", and the previous button then leads back.
    productBar.buttonClicked (&productBar.getNextButton());
    EXPECT_EQ (manager().getCurrentPresetPath(), user.getFullPathName());
    productBar.buttonClicked (&productBar.getPreviousButton());
    EXPECT_EQ (manager().getCurrentPresetPath(), manager().getDefaultPresetFile().getFullPathName());
}

TEST_F (PresetBars, DeleteRefusesFactoryPresetsAndNoKeepsTheFile)
{
    PresetMenuComponent bar (manager());
    // The deletion at the end falls back to this preset, so the file has to exist by then.
    writePreset (manager().getDefaultPresetFile());

    manager().loadPreset (factoryPreset());
    auto before = snapshot();
    PresetDialogs::confirmAndDeleteCurrentPreset (manager(), &bar.getDialogLookAndFeel());
    ASSERT_EQ (popups.messages.size(), 1u);
    EXPECT_EQ (popups.messages.back().icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (popups.messages.back().title, "Delete preset");
    EXPECT_EQ (popups.messages.back().text, "You can't delete factory presets");
    // A factory preset gets a plain message and no question, so there is no answer that could
    // delete it.
    EXPECT_TRUE (popups.dialogs.empty());
    EXPECT_EQ (snapshot(), before);

    const auto user = userPreset();
    manager().loadPreset (user);
    // Taken again, because writing the user preset has changed the folder since the first
    // snapshot.
    before = snapshot();
    PresetDialogs::confirmAndDeleteCurrentPreset (manager(), &bar.getDialogLookAndFeel());
    ASSERT_EQ (popups.dialogs.size(), 1u);
    const auto shown = popups.dialogs.back();
    EXPECT_EQ (shown.dialog.title, "Delete preset");
    EXPECT_EQ (shown.dialog.message, "Delete current preset \"" + user.getFileNameWithoutExtension() + "\"?");
    EXPECT_EQ (shown.dialog.icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (shown.dialog.look, &bar.getDialogLookAndFeel());
    EXPECT_EQ (buttonTexts (shown.dialog), juce::StringArray ({ "No", "Yes" }));

    press (shown, "No");
    EXPECT_EQ (snapshot(), before);

    press (shown, "Yes");
    EXPECT_FALSE (user.exists());
    // The deleted preset cannot stay current, so the manager moves on to the default preset.
    EXPECT_EQ (manager().getCurrentPresetPath(), manager().getDefaultPresetFile().getFullPathName());
}

TEST_F (PresetBars, ImportAsksForABankAndReportsTheNumberFound)
{
    PresetMenuComponent bar (manager());
    EXPECT_EQ (bar.getDialogLookAndFeel().getPopupFontHeight(), 32.0f);
    // Three files in three folders, two of them with the same name, so the number found and the
    // number of files in the bank come out different.
    const auto source = base.getChildFile ("incoming");
    writePreset (source.getChildFile ("a/One.torvanis"));
    writePreset (source.getChildFile ("b/One.torvanis"));
    writePreset (source.getChildFile ("Two.torvanis"));
    int imported = 0;

    // Starts an import and picks the source folder in the chooser, up to the point where the bank
    // dialog is waiting. The assertion leaves the lambda alone, not the test.
    const auto start = [&]
    {
        PresetDialogs::importPresetsFromFolder (manager(), &bar.getDialogLookAndFeel(), &bar.getComboLookAndFeel(), [&]
                                                { ++imported; });
        ASSERT_FALSE (popups.choosers.empty());
        const auto& request = popups.choosers.back().request;
        EXPECT_EQ (request.title, "Import presets");
        EXPECT_TRUE (request.chooseFolder);
        EXPECT_EQ (request.initialFolder, root());
        popups.choosers.back().callback (source);
    };

    const auto before = snapshot();
    start();
    ASSERT_EQ (popups.dialogs.size(), 1u);
    const auto shown = popups.dialogs.back();
    EXPECT_EQ (shown.dialog.title, "Import presets");
    EXPECT_EQ (shown.dialog.comboName, "bank_name");
    EXPECT_EQ (shown.dialog.comboLabel, "Bank");
    EXPECT_EQ (shown.dialog.comboTextWhenEmpty, "Bank 1");
    EXPECT_EQ (shown.dialog.look, &bar.getDialogLookAndFeel());
    EXPECT_EQ (shown.dialog.comboLook, &bar.getComboLookAndFeel());
    EXPECT_EQ (buttonTexts (shown.dialog), juce::StringArray ({ "Cancel", "Import" }));

    press (shown, "Cancel");
    EXPECT_EQ (snapshot(), before);
    // After Cancel neither the completion callback nor a message may follow, since nothing was
    // imported.
    EXPECT_EQ (imported, 0);
    EXPECT_TRUE (popups.messages.empty());

    press (shown, "Import", "Loops");
    EXPECT_EQ (imported, 1);
    ASSERT_EQ (popups.messages.size(), 1u);
    EXPECT_EQ (popups.messages.back().text, "3 preset/s imported");
    EXPECT_EQ (popups.messages.back().icon, juce::MessageBoxIconType::InfoIcon);
    // The message counts the 3 presets found, but the bank is flat: a/One and b/One share one name
    // there, which leaves One and Two.
    EXPECT_EQ (root().getChildFile ("User/Loops").findChildFiles (juce::File::findFiles, false).size(), 2);

    // Files it cannot copy are listed in the same one message, with the reason.
    writePreset (source.getChildFile ("a?b.torvanis"));
    writePreset (source.getChildFile (" Lead.torvanis"));
    start();
    press (popups.dialogs.back(), "Import", "Loops");
    ASSERT_EQ (popups.messages.size(), 2u);
    // The first line still counts 3, because the two refused files are not included. They follow
    // on lines of their own, and the icon turns from information to warning.
    EXPECT_EQ (popups.messages.back().text.upToFirstOccurrenceOf ("\n", false, false), "3 preset/s imported");
    EXPECT_TRUE (popups.messages.back().text.contains ("a?b.torvanis: the name contains")) << popups.messages.back().text;
    EXPECT_TRUE (popups.messages.back().text.contains (" Lead.torvanis: the name begins or ends with a space")) << popups.messages.back().text;
    EXPECT_EQ (popups.messages.back().icon, juce::MessageBoxIconType::WarningIcon);
}

TEST_F (PresetBars, LoadDialogAndRevealUseThePresetRoot)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    const auto user = userPreset();

    bar.buttonClicked (&bar.getLoadButton());
    ASSERT_EQ (popups.choosers.size(), 1u);
    EXPECT_EQ (popups.choosers.back().request.title, "Load preset");
    EXPECT_EQ (popups.choosers.back().request.pattern, "*.torvanis");
    EXPECT_EQ (popups.choosers.back().request.initialFolder, root());
    EXPECT_FALSE (popups.choosers.back().request.chooseFolder);
    popups.choosers.back().callback (user);
    EXPECT_EQ (manager().getCurrentPresetPath(), user.getFullPathName());
    EXPECT_TRUE (popups.messages.empty());

    // A file that cannot be loaded says why, rather than nothing happening.
    const auto truncated = root().getChildFile ("User/Bank 1/Cut.torvanis");
    // Two line breaks put the unfinished PARAM tag on the third line, which is the line the
    // message has to name.
    ASSERT_TRUE (truncated.replaceWithText ("<torvanis_ravlok>\n<PARAM id=\"paramMix\" value=\"3\"/>\n<PARAM"));
    bar.buttonClicked (&bar.getLoadButton());
    popups.choosers.back().callback (truncated);
    // A failed load leaves the earlier preset current.
    EXPECT_EQ (manager().getCurrentPresetPath(), user.getFullPathName());
    ASSERT_EQ (popups.messages.size(), 1u);
    EXPECT_EQ (popups.messages.back().title, "Load preset");
    EXPECT_EQ (popups.messages.back().text, "Cut.torvanis could not be loaded: it ends before its document does (truncated at line 3)");

    PresetDialogs::revealPresetFolder (manager());
    ASSERT_EQ (popups.revealed.size(), 1u);
    EXPECT_EQ (popups.revealed.back(), root());

    root().deleteRecursively();
    PresetDialogs::revealPresetFolder (manager());
    // With the root deleted there is still a folder to reveal: an existing one somewhere above it.
    // isAChildOf() is false for a folder and itself, so the root's own path would not pass.
    EXPECT_TRUE (popups.revealed.back().isDirectory());
    EXPECT_TRUE (root().isAChildOf (popups.revealed.back()));
}

TEST_F (PresetBars, ProductLayoutFollowsTheScale)
{
    TorvanisRavlokPresetMenuComponent bar (manager());
    // Artwork sizes: load 64 x 50, save 47 x 47, arrows 36 x 58 split in two halves.
    ASSERT_EQ (bar.getLoadButton().getNormalImage().getBounds(), juce::Rectangle<int> (64, 50));
    ASSERT_EQ (bar.getSaveButton().getNormalImage().getBounds(), juce::Rectangle<int> (47, 47));
    ASSERT_EQ (bar.getPreviousButton().getNormalImage().getBounds(), juce::Rectangle<int> (36, 29));
    // Both arrows are 36 x 29, each one half of the 58 pixel high picture.
    ASSERT_EQ (bar.getNextButton().getNormalImage().getBounds(), juce::Rectangle<int> (36, 29));

    struct Case
    {
        float scale;
        juce::Rectangle<int> barBounds, load, save, label, previous, next;
        float fontHeight;
    };

    // The second row is the first times 0.43, rounded to the nearest pixel: 620 gives 266.6 and so
    // 267, and a load button of 64 x 50 gives 27.52 x 21.5 and so 28 x 22. Both font heights are
    // 0.06 of the rounded bar width: 267 x 0.06 = 16.02. Scaling 37.2 directly would give 15.996,
    // outside the tolerance.
    const Case cases[] = {
        { 1.0f, { 0, 0, 620, 120 }, { 112, 42, 64, 50 }, { 185, 44, 47, 47 }, { 250, 28, 310, 72 }, { 560, 36, 36, 29 }, { 560, 67, 36, 29 }, 37.2f },
        { 0.43f, { 0, 0, 267, 52 }, { 48, 18, 28, 22 }, { 80, 19, 20, 20 }, { 108, 12, 133, 31 }, { 241, 15, 15, 12 }, { 241, 29, 15, 12 }, 16.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // Set before the bounds, so the layout that a change of size triggers already works with
        // the new scale.
        bar.setScale (c.scale);
        bar.setBounds (c.barBounds);
        EXPECT_EQ (bar.getLoadButton().getBounds(), c.load);
        EXPECT_EQ (bar.getSaveButton().getBounds(), c.save);
        EXPECT_EQ (bar.getNameLabel().getBounds(), c.label);
        EXPECT_EQ (bar.getPreviousButton().getBounds(), c.previous);
        EXPECT_EQ (bar.getNextButton().getBounds(), c.next);
        EXPECT_NEAR (bar.getNameLabel().getFont().getHeight(), c.fontHeight, 1.0e-3f);
    }
}

TEST_F (PresetBars, EditingTheNameRenamesAndARefusedRenameKeepsTheOldName)
{
    PresetMenuComponent frameworkBar (manager());
    TorvanisRavlokPresetMenuComponent productBar (manager());
    auto& label = frameworkBar.getSelection().getLabel();
    userPreset ("Other");
    manager().loadPreset (userPreset ("Mine"));

    // The name of another preset in the same bank is refused.
    label.setText ("Other", juce::sendNotificationSync);
    EXPECT_EQ (label.getText(), "Mine");
    EXPECT_TRUE (root().getChildFile ("User/Bank 1/Mine.torvanis").existsAsFile());

    label.setText ("Renamed", juce::sendNotificationSync);
    const auto renamed = root().getChildFile ("User/Bank 1/Renamed.torvanis");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (root().getChildFile ("User/Bank 1/Mine.torvanis").exists());
    EXPECT_EQ (manager().getCurrentPresetPath(), renamed.getFullPathName());
    EXPECT_EQ (label.getText(), "Renamed");
    // The rename was made in the framework bar, and the product bar has to show it as well.
    EXPECT_EQ (productBar.getNameLabel().getText(), "Renamed");

    // The same refusal through the other bar's label: "Other" still belongs to the second preset,
    // so the text jumps back.
    productBar.getNameLabel().setText ("Other", juce::sendNotificationSync);
    EXPECT_EQ (productBar.getNameLabel().getText(), "Renamed");
    EXPECT_TRUE (renamed.existsAsFile());
}
