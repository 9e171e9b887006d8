/*
 * Opens the plug-in's editor over a real processor, drives it by direct calls and synthetic
 * events, and reads back bounds, values, texts and pixels. A test first writes a settings file or
 * sets parameters, then opens the editor, because the window size and the animation switch are
 * taken from the file at that moment. Two calls stand in for the running application:
 * `deliverPostedMessages` completes button clicks and other posted work, and `editorTimerTick`
 * lets the editor catch up with the processor, the presets and changes from other threads.
 * Settings live under a temporary root that the fixture installs and removes, so the tests share
 * no settings on disk.
 */
#include "core/ParameterIds.h"
#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/RavlokHelpMenu.h"
#include "editor/RavlokHelpTexts.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"
#include "editor/TwoValueSliderLookAndFeel.h"
#include "presets/PresetPopups.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own message pump; the tests deliver posted messages with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using juce::QLXComponentBase;
namespace id = ParameterIds;
using Editor = TorvanisRavlokAudioProcessorEditor;

namespace
{
// Button clicks triggered by code and the closing of a text entry travel as posted messages, so
// their effect can be checked after this has run.
void deliverPostedMessages()
{
    // The argument makes the pump return at once when nothing is waiting, and its false result
    // ends the loop. The limit of 200 keeps a message that posts itself again from hanging the
    // test.
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Member order matters here: `tree` refers into `processor`, and `editor` is declared last so that
// it would also be destroyed before the processor it was built on.
struct EditorFixture : ::testing::Test
{
    // Used as a folder, not as a file: TemporaryFile just picks an unused path, and the folders
    // beneath it come into being when something is written.
    juce::TemporaryFile root;
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    std::unique_ptr<Editor> editor;

    EditorFixture() { PluginFolders::setRootForTesting (root.getFile()); }

    // The order is fixed. The editor goes first, while its settings folder still exists and the
    // root still points there; then the folder goes with its contents, which TemporaryFile's own
    // plain delete could not do; last the root is reset, since it is static state that would
    // outlive this fixture.
    ~EditorFixture() override
    {
        editor.reset();
        root.getFile().deleteRecursively();
        PluginFolders::setRootForTesting ({});
    }

    // Call this before `open()`, as an editor that is already open does not take its size from the
    // new text. It returns void because the ASSERT macros need that, and a failed assertion leaves
    // this helper but not the calling test.
    void writeSettings (const juce::String& text)
    {
        const auto file = PluginFolders::settingsFile();
        // The temporary root does not exist at first, so the folder has to be made before the file
        // can be written.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // The returned reference is valid until `editor` is reset or `open()` is called again.
    Editor& open()
    {
        // The new editor is built completely before the assignment destroys the one held so far. A
        // test that needs the old one closed first has to call `editor.reset()` itself.
        editor = std::make_unique<Editor> (processor);
        return *editor;
    }

    // Turns a rectangle in design pixels (the full panel is 2234 x 1532) into pixels at the
    // current size. It reads the scale from the open editor, so it needs one, and its result
    // changes after a size change.
    juce::Rectangle<int> scaledDesign (juce::Rectangle<float> design) const
    {
        return QLXComponentBase::scaled (design, editor->getScale());
    }

    // Takes the value in the parameter's own units, not normalised to 0..1: 60 for an amount of 60
    // percent, 20000 for a filter at 20 kHz.
    void set (const juce::String& parameterID, float value) { TestSignals::setParameter (tree, parameterID, value); }
};

// Placed at the origin so that it compares directly with a rectangle made from a width and a
// height alone.
juce::Rectangle<int> editorSize (const Editor& e) { return { e.getWidth(), e.getHeight() }; }
} // namespace

// The window size is the design size times the scale with the fraction cut off: 2234 x 0.43 =
// 960.62 gives 960, and 1532 x 0.43 = 658.76 gives 658.
TEST_F (EditorFixture, WithoutSettingsFileOpensMediumWithoutAnimation)
{
    auto& e = open();
    EXPECT_EQ (editorSize (e), juce::Rectangle<int> (960, 658));
    EXPECT_FLOAT_EQ (e.getScale(), 0.43f);
    EXPECT_FALSE (e.isAnimationEnabled());

    // With the animation off a tick sets a still picture, so the lava stands at its full value,
    // which is frame 30, and the glow is opaque.
    e.editorTimerTick();
    EXPECT_FLOAT_EQ (e.getLava().getValue(), 1.0f);
    EXPECT_EQ (e.getLava().getCurrentFrame(), 30);
    EXPECT_FLOAT_EQ (e.getGlow().getAlpha(), 1.0f);
}

// Two kinds of bad input lead to different sizes. A readable settings document with a missing or
// unknown size opens at the full design size, while text that cannot be used as a settings
// document opens at Medium, just as if there were no file.
TEST_F (EditorFixture, StoredSettingsChooseTheWindow)
{
    struct Case
    {
        const char* text;
        int width, height;
        bool animation;
    };
    const Case cases[] = {
        { "<settings><gui size=\"1\" enable_animation=\"0\"/></settings>", 893, 612, false },
        { "<settings><gui size=\"3\" enable_animation=\"1\"/></settings>", 1117, 766, true },
        { "<settings><gui enable_animation=\"1\"/></settings>", 2234, 1532, true }, // no size: full design size
        { "<settings><gui size=\"9\"/></settings>", 2234, 1532, false }, // no such entry
        { "<settings/>", 2234, 1532, false }, // no gui child at all
        { "<settings><gui size=\"3\"", 960, 658, false }, // not XML: defaults
        { "<other><gui size=\"3\"/></other>", 960, 658, false }, // some other document: defaults
    };

    for (const auto& c : cases)
    {
        // Names the settings text in a failure message, since all the cases share the same checks.
        SCOPED_TRACE (c.text);
        writeSettings (c.text);
        auto& e = open();
        EXPECT_EQ (editorSize (e), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (e.isAnimationEnabled(), c.animation);
        // Closes this editor before the next case writes its file, so that nothing it stores on
        // closing can replace the next case's text.
        editor.reset();
    }
}

// The path exists but cannot be read as a file. The editor has to treat this like a missing file
// and still open.
TEST_F (EditorFixture, SettingsFolderInsteadOfFileGivesDefaults)
{
    ASSERT_TRUE (PluginFolders::settingsFile().createDirectory());
    auto& e = open();
    EXPECT_EQ (editorSize (e), juce::Rectangle<int> (960, 658));
}

TEST_F (EditorFixture, ChoosingASizeResizesAndRescalesEveryChild)
{
    auto& e = open();
    // The editor opens at size 2, so starting with 1 and ending with 2 makes each step a real
    // change. A combo box sends no change for the id it already holds.
    const std::pair<int, juce::Rectangle<int>> sizes[] = { { 1, { 893, 612 } }, { 3, { 1117, 766 } }, { 2, { 960, 658 } } };

    for (const auto& [sizeId, expected] : sizes)
    {
        // The synchronous notification makes the editor resize before this call returns, so no
        // messages have to be delivered before the checks.
        e.getSizeSelector().setSelectedId (sizeId, juce::sendNotificationSync);
        EXPECT_EQ (editorSize (e), expected);
        // The overlay covers the whole editor, so it must grow and shrink with it instead of
        // following a design rectangle.
        EXPECT_EQ (e.getMidiMappingsOverlay().getBounds(), e.getLocalBounds());
        // The expected rectangles are computed from the editor's current scale, so these checks
        // compare layout against scale. The fixed window sizes above are what tie the scale itself
        // down.
        EXPECT_EQ (e.getSlider (id::paramPunch).getBounds(), scaledDesign ({ 119, 279, 320, 320 }));
        EXPECT_EQ (e.getSlider (id::paramIn).getBounds(), scaledDesign ({ -3, 1013, 102, 102 }));
        EXPECT_EQ (e.getArc (Editor::widthArc).getBounds(), scaledDesign ({ 1798, 279, 320, 320 }));
        EXPECT_EQ (e.getPowerButton (Editor::eqPower).getBounds(), scaledDesign ({ 792, 1240, 33, 27 }));
        // The Filter's switch stands beside its title, like every module's.
        EXPECT_EQ (e.getPowerButton (Editor::filterPower).getBounds(), scaledDesign ({ 169, 1192, 33, 27 }));
        EXPECT_EQ (e.getModeSelector (2).getBounds(), scaledDesign ({ 1556, 560, 184, 54 }));
        EXPECT_FLOAT_EQ (e.getModeSelector (2).getScale(), e.getScale());
        EXPECT_EQ (e.getOutputMeter().getBounds(), scaledDesign ({ 2050, 247, 272, 852 }));
        EXPECT_EQ (e.getHelpLabel().getBounds(), scaledDesign ({ 0, 1478, 2234, 40 }));
        EXPECT_EQ (e.getPresetBar().getBounds(), scaledDesign ({ 1605, 0, 620, 120 }));
        EXPECT_FLOAT_EQ (e.getPresetBar().getScale(), e.getScale());
        EXPECT_EQ (e.getInputLamp().getBounds(), scaledDesign ({ -49, 188, 196, 196 }));
        // The thumb width is cut to whole pixels, not rounded: at scale 0.43, 25 x 0.43 = 10.75
        // gives 10.
        EXPECT_EQ (e.getFilterSlider().getThumbWidth(), (int) (25.0f * e.getScale()));
        EXPECT_FLOAT_EQ (e.getPopupLook().getPopupFontHeight(), juce::QLXComponentBase::readableFontHeight * e.getScale());
    }

    // Choosing the current size again changes nothing.
    e.getSizeSelector().setSelectedId (1, juce::sendNotificationSync);
    // The selector has just gone from 2 to 1, so this direct call is the one that asks for the
    // size already in force.
    e.setGuiSize (1);
    EXPECT_EQ (editorSize (e), juce::Rectangle<int> (893, 612));
}

// The sizes share one combo box menu with items that carry their own action. Adding or moving an
// item means updating the header positions here as well as the texts.
TEST_F (EditorFixture, SettingsMenuHoldsThePresetEditAndCompareSectionsAndTheSizes)
{
    auto& e = open();
    juce::StringArray texts, headers;
    juce::Array<int> sizeIds;

    for (juce::PopupMenu::MenuItemIterator it (*e.getSizeSelector().getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        // A header is recorded with the number of items in front of it, which pins down its place:
        // "4:Edit" says that four items precede the Edit section.
        if (item.isSectionHeader)
            headers.add (juce::String (texts.size()) + ":" + item.text);
        else if (item.action == nullptr)
            sizeIds.add (item.itemID);
        // A separator would add an empty text here, so the expected list also shows that the
        // sections are divided by headers alone.
        if (! item.isSectionHeader)
            texts.add (item.text);
    }

    EXPECT_EQ (headers, juce::StringArray ({ "0:Presets", "4:Edit", "6:A/B compare", "9:Size", "12:Processing" }));
    EXPECT_EQ (texts, juce::StringArray ({ "Load preset...", "Delete current preset...",
                                           "Import presets from folder...", "Open preset folder", "Undo", "Redo",
                                           "Switch to B", "Copy A to B", "Copy B to A", "Small", "Medium", "Large",
                                           "High quality", "Match output level" }));
    EXPECT_EQ (sizeIds, juce::Array<int> ({ 1, 2, 3 }));
}

// Follows the tick of one item through the three ways its mode can change: the item's action, a
// state set by the host, and the action again in both directions.
TEST_F (EditorFixture, HighQualityItemIsTickedAsTheModeIsAndSwitchesIt)
{
    auto& e = open();
    auto& box = e.getSizeSelector();

    // What the opened menu shows: the combo box alone would tick only the size.
    const auto shown = [&box] (const juce::String& text)
    {
        // The menu is kept in a local because the iterator refers to it. It dies when the lambda
        // returns, which is why the found item is handed out as a copy.
        const auto menu = box.getMenuAsShown();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return std::optional<juce::PopupMenu::Item> (it.getItem());
        return std::optional<juce::PopupMenu::Item>();
    };

    auto item = shown ("High quality");
    ASSERT_TRUE (item.has_value());
    // Checked before the call further down, since calling an empty std::function throws.
    ASSERT_NE (item->action, nullptr);
    EXPECT_FALSE (item->isTicked);
    // The item's tick comes from the processor and the size's tick from the combo box selection.
    // The two are independent, and both must appear in one menu.
    EXPECT_TRUE (shown ("Medium")->isTicked);

    item->action();
    EXPECT_TRUE (processor.isHighQuality());
    EXPECT_TRUE (shown ("High quality")->isTicked);
    EXPECT_TRUE (shown ("Medium")->isTicked) << "the size keeps its tick";
    EXPECT_FALSE (shown ("Small")->isTicked);

    // Choosing the item through the box keeps the size, as every action item does.
    box.setSelectedId (item->itemID, juce::sendNotificationSync);
    // The item's own id must not remain as the selection. The box has to return to 2, the id of
    // Medium, or the menu would lose the tick of the current size.
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (editorSize (e), juce::Rectangle<int> (960, 658));

    // A state from the host switches the mode back while the window is open.
    TorvanisRavlokAudioProcessor standard;
    juce::MemoryBlock state;
    standard.getStateInformation (state);
    // The state comes from a second, untouched processor, which has the mode off, so loading it
    // here turns off the mode that the action turned on.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    e.editorTimerTick();
    EXPECT_FALSE (shown ("High quality")->isTicked);

    // The item is fetched anew before each action, and two calls in a row show that the action
    // toggles the mode instead of just switching it on.
    shown ("High quality")->action();
    EXPECT_TRUE (processor.isHighQuality());
    shown ("High quality")->action();
    EXPECT_FALSE (processor.isHighQuality());
}

// A selector has no help text of its own to maintain: it must give the text of its module's main
// knob, here looked up through that knob's parameter id.
TEST_F (EditorFixture, EveryModeSelectorExplainsItsModuleInTheHelpLine)
{
    auto& e = open();
    const std::pair<int, juce::String> selectors[] = { { 0, ParameterIds::paramBoost },
                                                       { 1, ParameterIds::paramHeat },
                                                       { 2, ParameterIds::paramSizzle } };
    for (const auto& [index, moduleKnob] : selectors)
    {
        SCOPED_TRACE (moduleKnob.toStdString());
        const auto text = e.getHelpLine().getTextFor (e.getModeSelector (index));
        // Needed beside the comparison below, which two empty texts would pass.
        EXPECT_FALSE (text.isEmpty());
        EXPECT_EQ (text, RavlokHelpTexts::forParameter (moduleKnob));
    }
}

TEST_F (EditorFixture, HighQualityItemExplainsItselfInTheHelpLine)
{
    auto& e = open();
    // A plain pointer is enough because the combo box's own root menu keeps the item, and with it
    // the component, while the test looks at it.
    juce::Component* component = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (*e.getSizeSelector().getRootMenu()); it.next();)
        if (it.getItem().text == "High quality")
            component = it.getItem().customComponent.get();

    ASSERT_NE (component, nullptr);
    EXPECT_EQ (e.getHelpLine().getTextFor (*component), RavlokHelpTexts::forHighQuality());
    EXPECT_TRUE (RavlokHelpTexts::forHighQuality().containsIgnoreCase ("latency"));

    const auto now = juce::Time::getCurrentTime();
    // A hover without buttons or clicks, naming the item's component as the event's component. It
    // lets the help line be tested without opening the menu or moving the real mouse.
    const juce::MouseEvent over (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 component, component, now, {}, now, 0, false);
    // Entering puts the text in the label and leaving empties it again, so no help stays behind
    // once the mouse has left the item.
    e.getHelpLine().mouseEnter (over);
    EXPECT_EQ (e.getHelpLabel().getText(), RavlokHelpTexts::forHighQuality());
    e.getHelpLine().mouseExit (over);
    EXPECT_TRUE (e.getHelpLabel().getText().isEmpty());
}

TEST_F (EditorFixture, DeleteIsDisabledForAPresetOutsideThePresetFoldersAndForFactoryPresets)
{
    auto& e = open();
    const auto deleteEnabled = [&e]
    {
        for (juce::PopupMenu::MenuItemIterator it (*e.getSizeSelector().getRootMenu()); it.next();)
            if (it.getItem().text == "Delete current preset...")
                return it.getItem().isEnabled;

        // Without this a missing item would return false and satisfy the checks that expect a
        // disabled one. ASSERT cannot be used because the lambda returns a value.
        ADD_FAILURE() << "no delete item";
        return false;
    };

    auto& manager = processor.getPresetManager();
    // The test does not create this file, so the item's state here follows from where the path
    // points and not from what is on the disk.
    manager.setCurrentPresetPath (manager.getPresetsFolder().getChildFile ("User/Bank 1/Mine.torvanis").getFullPathName());
    // The menu learns of a new preset path on a tick, so a tick comes between setting the path and
    // reading the item in each step of this test.
    e.editorTimerTick();
    EXPECT_TRUE (deleteEnabled());

    // A host project from someone else names a preset anywhere on the disk.
    manager.setCurrentPresetPath (root.getFile().getSiblingFile ("Elsewhere.torvanis").getFullPathName());
    // A sibling of the temporary root lies outside everything below it, and so outside the preset
    // folders.
    e.editorTimerTick();
    EXPECT_FALSE (deleteEnabled());

    manager.setCurrentPresetPath (manager.getDefaultPresetFile().getFullPathName());
    e.editorTimerTick();
    // The default preset is not treated as a factory preset: its delete item stays enabled.
    EXPECT_TRUE (deleteEnabled());

    // A factory preset is greyed out rather than offered and then refused.
    const auto factory = manager.getPresetsFolder().getChildFile ("Factory/Drums/Tight.torvanis");
    // Unlike the earlier paths this one gets a real file, which lies in the Factory folder and
    // also carries the factory type in its root element.
    ASSERT_TRUE (factory.getParentDirectory().createDirectory());
    ASSERT_TRUE (factory.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<torvanis_ravlok type="factory"><PARAM id="paramIn" value="0.0"/></torvanis_ravlok>)"));
    manager.setCurrentPresetPath (factory.getFullPathName());
    e.editorTimerTick();
    EXPECT_FALSE (deleteEnabled());
}

// Every preset dialog has one look: the settings menu's delete confirmation
// is drawn like the preset bar's own dialogs, in the product's default look.
TEST_F (EditorFixture, TheSettingsMenusPresetDialogsLookLikeThePresetBars)
{
    // Declared before the override that fills it, so the override ends first and cannot be called
    // with a dead reference.
    std::vector<PresetDialog> shown;
    // Starts from the popups in force and replaces just the dialog function, so the others keep
    // working as they were.
    auto recorder = PresetPopups::get();
    // The callback is dropped, so a recorded dialog is never answered. The preset is therefore not
    // deleted, and the test can go on to the second dialog.
    recorder.showDialog = [&shown] (const void*, const PresetDialog& dialog, PresetPopups::DialogCallback)
    { shown.push_back (dialog); };
    PresetPopups::ScopedOverride scoped (recorder);

    auto& e = open();
    auto& manager = processor.getPresetManager();
    // Saving also makes "Mine" the current preset, which is why the delete dialog names it below.
    ASSERT_TRUE (manager.saveNewPreset ("Bank 1", "Mine"));
    e.editorTimerTick();

    for (juce::PopupMenu::MenuItemIterator it (*e.getSizeSelector().getRootMenu()); it.next();)
        if (it.getItem().text == "Delete current preset..." && it.getItem().action != nullptr)
            it.getItem().action(); // as choosing the item does
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown.back().message.contains ("Mine"));
    EXPECT_EQ (shown.back().look, nullptr) << "the default look, as the preset bar's NEW PRESET dialog";

    e.getPresetBar().showNewPresetDialog();
    ASSERT_EQ (shown.size(), 2u);
    // Compares the two recorded dialogs with each other, so they must stay alike even if the
    // default look were expressed in another way.
    EXPECT_EQ (shown.back().look, shown.front().look);
}

// Action items pass through the same selection as the sizes. An action id must not be taken for a
// size, and the selected id has to come back to 2.
TEST_F (EditorFixture, ChoosingAPresetItemKeepsTheSize)
{
    auto& e = open();
    e.getSizeSelector().setSelectedId (Editor::firstActionItemId + 1, juce::sendNotificationSync);
    EXPECT_EQ (editorSize (e), juce::Rectangle<int> (960, 658));
    EXPECT_EQ (e.getSizeSelector().getSelectedId(), 2);
}

TEST_F (EditorFixture, ShiftSwapsTheEqKnobs)
{
    auto& e = open();
    const juce::String gains[] = { id::paramEQLowShelfGain, id::paramEQLowMidPeakGain, id::paramEQHighShelfGain };
    const juce::String frequencies[] = { id::paramEQLowShelfFreq, id::paramEQLowMidPeakFreq, id::paramEQHighShelfFreq };

    // The two knobs of a band lie in the same place, so exactly one may be visible at a time. The
    // equal bounds make the swap look like one knob changing its meaning.
    auto expectShown = [&] (bool frequenciesShown)
    {
        for (int band = 0; band < 3; ++band)
        {
            EXPECT_EQ (e.getSlider (gains[band]).isVisible(), ! frequenciesShown);
            EXPECT_EQ (e.getSlider (frequencies[band]).isVisible(), frequenciesShown);
            EXPECT_EQ (e.getSlider (gains[band]).getBounds(), e.getSlider (frequencies[band]).getBounds());
        }
    };

    expectShown (false);
    // Called directly with the modifier state, so the test does not depend on the real keyboard.
    e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    expectShown (true);
    e.modifierKeysChanged (juce::ModifierKeys());
    expectShown (false);
}

// The swap by Shift would hide a knob while its value is being typed. An open entry therefore
// holds its knob in place until it closes.
TEST_F (EditorFixture, AnOpenEqEntryKeepsItsKnobWhateverShiftDoes)
{
    auto& e = open();
    auto& frequency = e.getSlider (id::paramEQLowMidPeakFreq);
    auto& gain = e.getSlider (id::paramEQLowMidPeakGain);

    // Shift brings up the frequency knob; its entry opens with a double-click.
    e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE (frequency.isVisible());
    const auto centre = frequency.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The event carries the Shift modifier and a click count of 2, as a real double-click on the
    // frequency knob does while Shift is held.
    frequency.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                                  juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 1.0f, 0.0f,
                                                  0.0f, 0.0f, 0.0f, &frequency, &frequency, now, centre, now, 2, false));
    auto& entry = frequency.getTextEditor();
    ASSERT_TRUE (entry.isVisible());

    // The whole text, its unit included, fits in the box (at least 40 x 28).
    const auto text = entry.getText();
    EXPECT_TRUE (text.endsWith ("Hz")) << text;
    // Room for the text means its drawn width plus the indent on both sides. The minimum of 40
    // takes over for short texts.
    EXPECT_GE ((float) entry.getWidth(),
               juce::jmax (40.0f, entry.getFont().getStringWidthFloat (text) + 2.0f * (float) entry.getLeftIndent()));
    EXPECT_EQ (entry.getHeight(), 28);
    EXPECT_EQ (entry.getBounds().getCentre(), frequency.getLocalBounds().getCentre());

    // Letting go of Shift to type digits keeps the knob and its entry.
    e.modifierKeysChanged (juce::ModifierKeys());
    // The tick is here because it, too, brings the knobs in line with Shift, and it must respect
    // the open entry just as the key change above does.
    e.editorTimerTick();
    EXPECT_TRUE (frequency.isVisible());
    EXPECT_FALSE (gain.isVisible());
    EXPECT_TRUE (entry.isVisible());

    // The number is typed without its unit, which the entry has to accept.
    entry.setText ("1000");
    entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The value and the closed entry are checked after the posted messages have run, since the
    // return key's work is finished there.
    deliverPostedMessages();
    EXPECT_FALSE (entry.isVisible());
    EXPECT_NEAR (frequency.getValue(), 1000.0, 1.0);

    // Once it is closed, the knobs follow Shift again.
    e.editorTimerTick();
    EXPECT_FALSE (frequency.isVisible());
    EXPECT_TRUE (gain.isVisible());
}

TEST_F (EditorFixture, ArcsShowTheAmountsAfterMagnitude)
{
    set (id::paramPunch, 60.0f);
    set (id::paramClip, 100.0f);
    set (id::paramWidth, 80.0f);
    auto& e = open();

    // At Magnitude 0 the amounts fall to an empty arc whatever their knobs say, while the Width
    // arc falls to its middle, 0.5.
    set (id::paramMagnitude, 0.0f);
    for (auto arc : { Editor::punchArc, Editor::boostArc, Editor::bodyArc, Editor::heatArc, Editor::sizzleArc,
                      Editor::clipArc, Editor::magnitudeArc })
        EXPECT_FLOAT_EQ (e.getArc (arc).getValue(), 0.0f) << arc;
    EXPECT_FLOAT_EQ (e.getArc (Editor::widthArc).getValue(), 0.5f);

    set (id::paramMagnitude, 100.0f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::punchArc).getValue(), 0.6f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::clipArc).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::widthArc).getValue(), 0.8f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::magnitudeArc).getValue(), 1.0f);

    set (id::paramMagnitude, 50.0f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::punchArc).getValue(), 0.3f);
    EXPECT_FLOAT_EQ (e.getArc (Editor::widthArc).getValue(), 0.65f);

    // A module change uses the Magnitude in force.
    set (id::paramClip, 40.0f);
    // 40 percent at a Magnitude still at 50 gives 0.2. The change arrives through the module's own
    // parameter, so that path has to apply the Magnitude as well.
    EXPECT_FLOAT_EQ (e.getArc (Editor::clipArc).getValue(), 0.2f);
}

// The arc is 0.5 plus the distance of Width from the middle, scaled by Magnitude. Width 20 at
// Magnitude 50 gives 0.5 + (0.2 - 0.5) x 0.5 = 0.35. A Width of 50 stays at 0.5 for whatever
// Magnitude, and at Magnitude 100 the arc equals the knob.
TEST (WidthArc, PullsTowardsTheNeutralMiddleAsMagnitudeFalls)
{
    struct Case
    {
        float width, magnitude, arc;
    };
    const Case cases[] = {
        { 80, 100, 0.8f },
        { 80, 0, 0.5f },
        { 20, 0, 0.5f },
        { 20, 50, 0.35f },
        { 0, 0, 0.5f },
        { 100, 0, 0.5f },
        { 50, 30, 0.5f },
        { 0, 100, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Editor::widthArcValue (c.width, c.magnitude), c.arc, 1.0e-6f) << c.width << " " << c.magnitude;
}

// Changes made on the message thread reach the arcs at once, as the earlier arc test shows.
// Changes from another thread must wait for a tick, because components may be touched on the
// message thread alone.
TEST_F (EditorFixture, AutomationOnAnotherThreadReachesTheArcsOnTheMessageThread)
{
    // At full Magnitude the arc equals the knob's share, so Heat 70 is expected as 0.7.
    set (id::paramMagnitude, 100.0f);
    auto& e = open();
    std::thread audio ([this]
                       { set (id::paramHeat, 70.0f); });
    // Once joined, the parameter change is complete. An arc still at 0 below therefore means that
    // the update was held back, not that the other thread was slow.
    audio.join();

    // Nothing of the editor's ran on that thread: the arc follows on the tick.
    EXPECT_FLOAT_EQ (e.getArc (Editor::heatArc).getValue(), 0.0f);
    e.editorTimerTick();
    EXPECT_FLOAT_EQ (e.getArc (Editor::heatArc).getValue(), 0.7f);
}

TEST_F (EditorFixture, WidthHighPassSwitchShowsTheFrequencySlider)
{
    set (id::paramWidthUseHighPass, 1.0f);
    auto& e = open();
    auto& frequency = e.getSlider (id::paramWidthFrequency);
    EXPECT_TRUE (frequency.isVisible());
    EXPECT_TRUE (e.getWidthTrack().isVisible());

    // The switch's parameter is changed on the message thread, so the slider and its track must
    // disappear without a tick.
    set (id::paramWidthUseHighPass, 0.0f);
    EXPECT_FALSE (frequency.isVisible());
    EXPECT_FALSE (e.getWidthTrack().isVisible());

    // The switch itself toggles on a click and the slider follows.
    auto& hpSwitch = e.getSlider (id::paramWidthUseHighPass);
    const juce::Point<float> p (10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // One event serves as both press and release. The same position and a click count of 1 make it
    // a plain click and not a drag.
    juce::MouseEvent down (juce::Desktop::getInstance().getMainMouseSource(), p, left, 1.0f, 0, 0, 0, 0, &hpSwitch,
                           &hpSwitch, now, p, now, 1, false);
    hpSwitch.mouseDown (down);
    hpSwitch.mouseUp (down);
    deliverPostedMessages();
    // The parameter was 0 before the click, so 1 shows that the click reached the parameter and
    // did not just change the picture.
    EXPECT_EQ (tree.getRawParameterValue (id::paramWidthUseHighPass)->load(), 1.0f);
    EXPECT_TRUE (frequency.isVisible());
    EXPECT_TRUE (e.getWidthTrack().isVisible());
}

TEST_F (EditorFixture, PowerButtonClickTogglesItsModule)
{
    auto& e = open();
    // The list is read with the same index as the editor's power buttons, so its order has to
    // match theirs. In these parameters 1 means that the module is on, despite the names.
    const juce::String ids[] = { id::paramPunchBypass, id::paramBoostBypass, id::paramBodyBypass,
                                 id::paramHeatBypass, id::paramSizzleBypass, id::paramWidthBypass,
                                 id::paramClipBypass, id::paramFilterBypass, id::paramEQBypass };

    for (int i = 0; i < Editor::numPowers; ++i)
    {
        auto& button = e.getPowerButton (i);
        const auto before = tree.getRawParameterValue (ids[i])->load();
        // The lit button stands for a running module, so its toggle state equals a non-zero
        // parameter value.
        EXPECT_EQ (button.getToggleState(), before != 0.0f);

        // The click is posted, not carried out here, so nothing has changed until the messages are
        // delivered.
        button.triggerClick();
        deliverPostedMessages();
        // The expected value is derived from the one read before, so the test holds for modules
        // that start on and for those that start off.
        EXPECT_EQ (tree.getRawParameterValue (ids[i])->load(), before != 0.0f ? 0.0f : 1.0f) << ids[i];
        EXPECT_EQ (button.getToggleState(), before == 0.0f);
        EXPECT_EQ (e.getControlParameterIndex (button), tree.getParameter (ids[i])->getParameterIndex());
    }
}

// A switched-off module dims: its knob and printed caption lose most of their
// light, its power button keeps it, and the knob still takes the mouse.
TEST_F (EditorFixture, ASwitchedOffModuleDimsButKeepsItsPowerButtonAndControls)
{
    // No welcome card over the panel when a tick comes between the checks.
    writeSettings (R"(<settings><gui show_welcome_screen="0"/></settings>)");
    auto& e = open();
    // The light of the brightest twentieth of an area: its highlights and
    // letters, not the dark grey around them.
    auto brightness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Sorting in falling order and averaging the first twentieth gives the brightness of the
        // highlights: of 1000 pixels the brightest 50 count. At least one pixel is always counted,
        // so the area must not be empty.
        std::vector<float> values;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                values.push_back (image.getPixelAt (x, y).getBrightness());
        std::sort (values.begin(), values.end(), std::greater<>());
        const auto count = juce::jmax ((size_t) 1, values.size() / 20);
        return std::accumulate (values.begin(), values.begin() + (long) count, 0.0) / (double) count;
    };
    auto& punchKnob = e.getSlider (id::paramPunch);
    auto& power = e.getPowerButton (Editor::punchPower);
    // Taken in the view container's coordinates, because the snapshots below are taken of that
    // container and not of the whole editor.
    const auto knobArea = punchKnob.getBoundsInParent();
    const auto captionArea = scaledDesign ({ 250, 250, 150, 40 }); // "PUNCH", right of its power button
    const auto powerArea = power.getBoundsInParent();

    // Sets the module on, since 1 in this parameter means running. Its shade must then be hidden,
    // and the first snapshot gives the reference brightness.
    set (id::paramPunchBypass, 1.0f);
    deliverPostedMessages();
    EXPECT_FALSE (e.getModuleShade (Editor::punchPower).isVisible());
    const auto on = e.getViewContainer().createComponentSnapshot (e.getViewContainer().getLocalBounds());

    set (id::paramPunchBypass, 0.0f);
    deliverPostedMessages();
    EXPECT_TRUE (e.getModuleShade (Editor::punchPower).isVisible());
    const auto off = e.getViewContainer().createComponentSnapshot (e.getViewContainer().getLocalBounds());

    // The module has to lose more than 30 percent of its light, for the knob and the printed
    // caption alike, so a barely visible dimming fails.
    EXPECT_LT (brightness (off, knobArea), 0.7 * brightness (on, knobArea));
    EXPECT_LT (brightness (off, captionArea), 0.7 * brightness (on, captionArea));
    auto& view = e.getViewContainer();
    // A child with a higher index is drawn later and so lies on top. Below the shade the button
    // would be dimmed with its module.
    EXPECT_GT (view.getIndexOfChildComponent (&power), view.getIndexOfChildComponent (&e.getModuleShade (Editor::punchPower)))
        << "the power button lies over the shade";
    auto nameOf = [] (juce::Component* c)
    { return c == nullptr ? juce::String ("nothing") : c->getName() + " " + c->getBounds().toString(); };
    // The shade covers the knob but must let the mouse through, so a hit test at the knob's centre
    // has to find the knob.
    EXPECT_EQ (view.getComponentAt (knobArea.getCentre()), &punchKnob) << nameOf (view.getComponentAt (knobArea.getCentre()));
    EXPECT_EQ (view.getComponentAt (powerArea.getCentre()), &power) << nameOf (view.getComponentAt (powerArea.getCentre()));

    // Other modules are untouched.
    EXPECT_EQ (e.getModuleShade (Editor::boostPower).isVisible(), tree.getRawParameterValue (id::paramBoostBypass)->load() < 0.5f);
}

// Value bubbles stay inside the panel, even for the knobs at its edges at
// their widest readout, and the frequency sliders' bubbles leave their
// "FREQUENCY" captions readable. At every size.
TEST_F (EditorFixture, ValueBubblesStayInsideThePanelAndOffTheCaptions)
{
    // Calls the slider's mouse handler with a move that has no button down, and returns the bubble
    // this brings up, or a null pointer if none appeared.
    auto hover = [] (juce::QLXSlider& slider)
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        slider.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &slider, &slider, now, centre, now, 0, false));
        return slider.getOwnPopup();
    };

    set (id::paramIn, -20.0f);
    set (id::paramOut, -20.0f);
    set (id::paramEQLowMidPeakFreq, 1000.0f);

    for (const int size : { 1, 2, 3 })
    {
        // A fresh editor per size: a bubble shows again only a moment after the last one closed.
        writeSettings ("<settings><gui size=\"" + juce::String (size) + "\" show_welcome_screen=\"0\"/></settings>");
        // The new editor reads its size before `open()` lets go of the one from the last round, so
        // that one's closing cannot influence the size tested here.
        auto& e = open();
        auto& view = e.getViewContainer();
        e.followParameters();

        // Below each frequency slider lies its caption.
        const std::pair<const juce::String*, juce::Rectangle<float>> checked[] = {
            { &id::paramIn, {} },
            { &id::paramOut, {} },
            { &id::paramBoostFrequency, { 470, 691, 235, 28 } },
            { &id::paramWidthFrequency, { 1851, 691, 215, 28 } },
        };

        for (const auto& [parameterID, caption] : checked)
        {
            auto& slider = e.getSlider (*parameterID);
            auto* bubble = hover (slider);
            ASSERT_NE (bubble, nullptr) << *parameterID;
            // The view has to hold the bubble's whole bounds, which is stricter than holding its
            // visible body alone.
            EXPECT_TRUE (view.getLocalBounds().contains (bubble->getBounds()))
                << *parameterID << " at size " << size << ": " << bubble->getBounds().toString();
            if (! caption.isEmpty())
            {
                EXPECT_FALSE (bubble->getBounds().intersects (scaledDesign (caption))) << *parameterID << " at size " << size;
            }
            // Removes this bubble before the next slider is hovered over, so that one check does
            // not leave its bubble over the panel for the next.
            slider.deleteOwnPopup();
        }
    }
}

// The Filter's printed scale marks 20 Hz and 20 kHz at 280 and 667 design
// pixels, the groove's ends; its thumbs must stand there at the ends of their
// travel (before, they stood 9 design pixels inside the groove's ends). Hovering tells the value of the thumb nearest the mouse in the bubble
// the other controls use, above the block, clear of the captions and of the
// Heat selector above it.
TEST_F (EditorFixture, FilterThumbsStandOnTheirScaleAndTellTheirValueOnHover)
{
    // The two ends of the scale, so both thumbs stand at the ends of their travel.
    set (id::paramFilterHpf, 20.0f);
    set (id::paramFilterLpf, 20000.0f);

    for (const int size : { 1, 2, 3 })
    {
        writeSettings ("<settings><gui size=\"" + juce::String (size) + "\" show_welcome_screen=\"0\"/></settings>");
        auto& e = open();
        e.followParameters();
        const auto s = e.getScale();
        auto& slider = e.getFilterSlider();
        // The thumb positions are kept in the look-and-feel that draws the slider, so the test has
        // to reach them there. Another look would fail the next line instead of giving false
        // positions.
        auto* look = dynamic_cast<TwoValueSliderLookAndFeel*> (&slider.getLookAndFeel());
        ASSERT_NE (look, nullptr);
        slider.createComponentSnapshot (slider.getLocalBounds()); // places the thumbs

        const auto half = (float) slider.getThumbWidth() * 0.5f;
        // A thumb's x is its left edge within the slider. Adding the slider's own x and half a
        // thumb gives the centre in the view's coordinates: for the left thumb at scale 0.43 it
        // should be near 280 x 0.43 = 120.4.
        const auto leftCentre = (float) slider.getX() + look->getLeftThumbX() + half;
        const auto rightCentre = (float) slider.getX() + look->getRightThumbX() + half;
        // The thumbs' margins are whole pixels, so the ends move by a pixel or so between sizes.
        EXPECT_NEAR (leftCentre, 280.0f * s, 1.5f) << "size " << size;
        EXPECT_NEAR (rightCentre, 667.0f * s, 1.5f) << "size " << size << ", slider " << slider.getBounds().toString()
                                                    << ", thumbs at " << look->getLeftThumbX() << " and "
                                                    << look->getRightThumbX();

        const auto hoverAt = [&] (float viewX)
        {
            // Turns an x of the view back into one of the slider, as mouse events are given in the
            // slider's own coordinates, at half its height.
            const juce::Point<float> at (viewX - (float) slider.getX(), (float) slider.getHeight() * 0.5f);
            const auto now = juce::Time::getCurrentTime();
            slider.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                                0.0f, 0.0f, &slider, &slider, now, at, now, 0, false));
            return slider.getOwnPopup();
        };

        const struct
        {
            float thumbX;
            float value;
        } thumbs[] = { { leftCentre, 20.0f }, { rightCentre, 20000.0f } };

        for (const auto& thumb : thumbs)
        {
            // Two pixels beside the centre, so the bubble has to choose the nearest thumb and
            // cannot rely on an exact hit.
            auto* bubble = hoverAt (thumb.thumbX + 2.0f);
            ASSERT_NE (bubble, nullptr) << "size " << size;
            EXPECT_EQ (bubble->getText(), slider.getTextFromValue (thumb.value));
            // What shows is the body, inside JUCE's 15 px margin for the arrow.
            const auto box = bubble->getBounds().reduced (15);
            // The bubble may be pushed sideways to stay in the panel, but the thumb must remain
            // within its width, give or take a pixel.
            EXPECT_NEAR ((float) box.getCentreX(), thumb.thumbX, (float) box.getWidth() * 0.5f + 1.0f) << box.toString();
            EXPECT_TRUE (e.getViewContainer().getLocalBounds().contains (box)) << box.toString();
            for (const auto& kept : { juce::Rectangle<float> { 215, 1199, 120, 22 }, // FILTER
                                      juce::Rectangle<float> { 266, 1296, 415, 22 }, // 20 Hz .. 20 kHz
                                      juce::Rectangle<float> { 493, 1046, 184, 54 } }) // Heat's mode selector
                EXPECT_FALSE (box.intersects (scaledDesign (kept))) << "size " << size << ": " << box.toString();
            // At scale 0.43 the edge lies at 1172 x 0.43 = 503.96, rounded to 504, and the
            // bubble's body must end there or higher.
            EXPECT_LE (box.getBottom(), juce::roundToInt (1172.0f * s)) << "the block's top edge";
        }
        EXPECT_EQ (slider.getTextFromValue (20.0f), "20 Hz");
        slider.deleteOwnPopup();
    }
}

// The menu's background is translucent: a desktop with a compositor blends
// it over the panel, one without blends it over white. The row under the
// mouse must stand out either way, in every menu look of the editor.
TEST_F (EditorFixture, TheHighlightedMenuRowStandsOutWithAndWithoutACompositor)
{
    // The editor's own popup look and JUCE's default look are both checked, because menus can open
    // in either.
    auto& e = open();
    juce::LookAndFeel* looks[] = { &e.getPopupLook(), &juce::LookAndFeel::getDefaultLookAndFeel() };

    for (auto* look : looks)
    {
        const auto background = look->findColour (juce::PopupMenu::backgroundColourId);
        const auto highlight = look->findColour (juce::PopupMenu::highlightedBackgroundColourId);

        for (const auto under : { juce::Colour (0xFF17191A), juce::Colours::white, juce::Colours::black })
        {
            // Builds the colours the way the screen does: the translucent background over what
            // lies below, then the highlight over that result. Comparing the two menu colours
            // directly would miss the effect of the transparency.
            const auto shown = under.overlaidWith (background);
            const auto lit = shown.overlaidWith (highlight);
            // The difference is taken as an absolute value, so a highlight may be lighter or
            // darker than the row. Perceived brightness runs from 0 to 1, and 0.12 is the least
            // step accepted.
            EXPECT_GT (std::abs (lit.getPerceivedBrightness() - shown.getPerceivedBrightness()), 0.12f)
                << "background " << shown.toDisplayString (false) << ", highlighted " << lit.toDisplayString (false);
        }
    }
}

// Tab visits every control as the panel reads, and the control Tab reached
// wears a ring that follows it through a size change.
TEST_F (EditorFixture, TabFollowsTheReadingOrderAndTheFocusedControlWearsARing)
{
    auto& e = open();
    const auto order = e.getReadingOrder();
    // A set drops duplicates, so equal sizes prove that no control is listed twice.
    std::set<juce::Component*> distinct (order.begin(), order.end());
    EXPECT_EQ (distinct.size(), order.size()) << "a control is listed twice";
    EXPECT_EQ (order.size(), std::size_t (24 + 1 + Editor::numPowers + 3 + 4)) << "every slider, the filter, the power buttons, "
                                                                                  "the mode selectors and the top bar";

    // The traverser skips what is hidden (the EQ frequencies until Shift, the
    // Width frequency until its high pass is on).
    auto shown = [&e] (juce::Component* c)
    {
        // Goes up through the parents, because `isVisible()` tells about a component's own flag
        // and a visible control can sit in a hidden parent. The view container itself is left out
        // of the check.
        for (; c != nullptr && c != &e.getViewContainer(); c = c->getParentComponent())
            if (! c->isVisible())
                return false;
        return true;
    };
    std::vector<juce::Component*> reachable;
    std::copy_if (order.begin(), order.end(), std::back_inserter (reachable), shown);
    // Guards the loop below, which would prove little if most of the controls were filtered out.
    ASSERT_GT (reachable.size(), 30u);

    auto traverser = e.getViewContainer().createKeyboardFocusTraverser();
    EXPECT_EQ (traverser->getDefaultComponent (&e.getViewContainer()), reachable.front());
    // Compares neighbours, so the loop stops one before the end. What follows the last control is
    // left open.
    for (size_t i = 0; i + 1 < reachable.size(); ++i)
        EXPECT_EQ (traverser->getNextComponent (reachable[i]), reachable[i + 1])
            << "after " << i << " (" << reachable[i]->getTitle() << ")";

    auto& punch = e.getSlider (id::paramPunch);
    auto& ring = e.getFocusRing();
    // Called directly, so the ring can be tested without a window that holds the keyboard focus.
    e.showFocusOf (&punch);
    ASSERT_TRUE (ring.isVisible());
    EXPECT_TRUE (ring.getBounds().contains (punch.getBounds()));
    // The last child is drawn on top, so the ring cannot be hidden by a control next to it.
    EXPECT_EQ (e.getViewContainer().getIndexOfChildComponent (&ring), e.getViewContainer().getNumChildComponents() - 1);

    e.setGuiSize (3);
    EXPECT_TRUE (ring.getBounds().contains (punch.getBounds())) << "it follows the control to the new size";

    e.showFocusOf (nullptr);
    EXPECT_FALSE (ring.isVisible());
}

TEST_F (EditorFixture, SettingsAreWrittenOnClose)
{
    auto& e = open();
    e.getSizeSelector().setSelectedId (3, juce::sendNotificationSync);
    e.setAnimationEnabled (true);
    // Closing the editor comes before reading the file, so that what it stores on closing is
    // there.
    editor.reset();

    const auto xml = juce::XmlDocument::parse (PluginFolders::settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("settings"));
    const auto* gui = xml->getChildByName ("gui");
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (gui->getIntAttribute ("size"), 3);
    EXPECT_TRUE (gui->getBoolAttribute ("enable_animation"));
    // Nothing in this test sets the welcome choice. It is written with its default, so the file
    // holds a complete set of values.
    EXPECT_TRUE (gui->getBoolAttribute ("show_welcome_screen"));

    // The next editor opens as the last one closed.
    auto& again = open();
    EXPECT_EQ (editorSize (again), juce::Rectangle<int> (1117, 766));
    EXPECT_TRUE (again.isAnimationEnabled());
}

// The settings must be changed in place and not written from scratch, or opening and closing the
// editor would lose attributes and elements it does not know. All three places are covered: the
// root, the gui element and a foreign sibling.
TEST_F (EditorFixture, UnknownKeysOfTheSettingsFileSurvive)
{
    writeSettings ("<settings extra=\"kept\"><gui size=\"1\" colour=\"red\"/><other a=\"1\"/></settings>");
    open();
    editor.reset();
    const auto xml = juce::XmlDocument::parse (PluginFolders::settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("extra"), "kept");
    EXPECT_EQ (xml->getChildByName ("gui")->getStringAttribute ("colour"), "red");
    EXPECT_NE (xml->getChildByName ("other"), nullptr);
}

TEST_F (EditorFixture, AnimationFollowsTheOutputLevel)
{
    auto& e = open();
    e.setAnimationEnabled (true);

    processor.prepareToPlay (44100.0, 512);
    auto loud = TestSignals::sine (2, 4096, 200.0, 44100.0, 0.5f);
    // 4096 samples in blocks of 512 are eight blocks, enough for the output to have a level when
    // it is read.
    TestSignals::processInBlocks (processor, loud, 512);
    // A precondition: with a level near zero the followers would hardly move and the checks below
    // would say little.
    ASSERT_GT (processor.getOutputPeak(), 0.05f);

    for (int i = 0; i < 5; ++i)
        e.editorTimerTick();

    // Followers rise with 0.4 per tick towards level^0.25 and sqrt(level).
    const auto level = processor.getOutputPeak();
    float follower = 0.0f, glow = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        // Repeats the editor's smoothing. Starting from 0, five ticks reach 1 - 0.6^5 = 0.922 of
        // the target: at a level of 0.5 the lava's follower would be at 0.841 x 0.922 = 0.775.
        follower = 0.6f * follower + 0.4f * std::pow (level, 0.25f);
        glow = 0.6f * glow + 0.4f * std::sqrt (level);
    }
    // A component keeps its alpha in 255 steps, so the expected value is rounded the same way:
    // 0.652 x 255 = 166.3 becomes 166 / 255 = 0.651.
    EXPECT_NEAR (e.getGlow().getAlpha(), std::round (glow * 255.0f) / 255.0f, 1.0e-6f);
    // Besides the follower the lava has a slow pulse, whose phase is 0.25 after these five ticks:
    // it adds 0.247 x 0.3 = 0.074. The sum is held at 1, the last frame.
    EXPECT_NEAR (e.getLava().getValue(), juce::jmin (1.0f, std::abs (std::sin (0.25f)) * 0.3f + follower), 1.0e-5f);
    EXPECT_GT (e.getInputMeter().getValue(), 0.0f);
    EXPECT_GT (e.getOutputMeter().getValue(), 0.0f);

    // Switched off, the picture is still: last lava frame and an opaque glow.
    e.setAnimationEnabled (false);
    e.editorTimerTick();
    EXPECT_FLOAT_EQ (e.getLava().getValue(), 1.0f);
    EXPECT_FLOAT_EQ (e.getGlow().getAlpha(), 1.0f);
}

TEST_F (EditorFixture, SnapshotDrawsThePanel)
{
    auto& e = open();
    const auto snapshot = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 960);

    // The EQ region changes when Shift brings up the frequency knobs (they sit at other values).
    const auto eqArea = QLXComponentBase::scaled ({ 840, 1209, 600, 210 }, e.getScale());
    const auto before = e.createComponentSnapshot (eqArea);
    e.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    const auto after = e.createComponentSnapshot (eqArea);

    // Counts pixels instead of comparing whole images, so that a few stray differences do not pass
    // for a knob that has changed.
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 50);

    // The background shows where no control sits.
    const juce::Colour corner = snapshot.getPixelAt (480, 5);
    EXPECT_NE (corner, juce::Colour (0xFF000000));
}

TEST_F (EditorFixture, ContextualHelpShowsABubbleAtTheControl)
{
    auto& e = open();
    auto& knob = e.getSlider (id::paramHeat);
    e.showContextualHelp (&knob, "Heat");

    auto& bubble = e.getHelpBubble();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getParentComponent(), &e);
    // The bubble is a child of the editor and the knob lies in the view container, so the knob's
    // bounds are converted to the editor's coordinates first.
    EXPECT_TRUE (bubble.getBounds().intersects (e.getLocalArea (&e.getViewContainer(), knob.getBounds())));
}

TEST_F (EditorFixture, ControlsReportTheirParameterToTheHost)
{
    auto& e = open();
    const juce::String ids[] = { id::paramIn, id::paramMagnitude, id::paramClipMode, id::paramEQHighShelfFreq };
    // The hosts' index is compared with that of the parameter itself, so the test does not depend
    // on the order in which the parameters were added.
    for (const auto& parameterID : ids)
        EXPECT_EQ (e.getControlParameterIndex (e.getSlider (parameterID)),
                   tree.getParameter (parameterID)->getParameterIndex())
            << parameterID;
    // -1 is the answer for a component without a parameter, so the host is not pointed to a wrong
    // one.
    EXPECT_EQ (e.getControlParameterIndex (e.getBackground()), -1);
    EXPECT_EQ (e.getControlParameterIndex (e.getLogoButton()), -1);
}

// The card appears on the first tick and not on opening, so a tick is needed both to see it come
// up and to show that it stays away.
TEST_F (EditorFixture, WelcomeViewFollowsTheStoredChoice)
{
    {
        auto& e = open();
        EXPECT_FALSE (e.getWelcomeView().isVisible());
        e.editorTimerTick();
        EXPECT_TRUE (e.getWelcomeView().isVisible());
        EXPECT_EQ (e.getWelcomeView().getBounds(), e.getLocalBounds());

        e.getWelcomeView().setDontShowAgain (true);
        // Closed inside the block, so the reference to this editor ends along with it and the
        // stored choice can be read from the file.
        editor.reset();
    }

    const auto xml = juce::XmlDocument::parse (PluginFolders::settingsFile());
    ASSERT_NE (xml, nullptr);
    // The default passed here is true, so a missing attribute fails the check: the choice has to
    // be stored explicitly.
    EXPECT_FALSE (xml->getChildByName ("gui")->getBoolAttribute ("show_welcome_screen", true));

    auto& e = open();
    EXPECT_TRUE (e.getWelcomeView().isDontShowAgainOn());
    e.editorTimerTick();
    EXPECT_FALSE (e.getWelcomeView().isVisible());
}

// Arming goes from the control to the processor, and the overlay follows the processor on a tick.
// Cancelling takes the shorter way and hides the overlay without waiting for one.
TEST_F (EditorFixture, MidiLearnFromAControlShowsTheOverlayUntilCancelled)
{
    auto& e = open();
    auto& overlay = e.getMidiLearnOverlay();
    e.editorTimerTick();
    EXPECT_FALSE (overlay.isVisible());

    // Hands over the menu's result as if the item had been chosen, so no menu has to open.
    e.getSlider (id::paramHeat).handleParameterMenuResult (juce::QLXParametrizable::midiLearnItemId);
    EXPECT_TRUE (processor.isMidiLearnArmed());
    // While learning is armed, the template already names the parameter of the control it was
    // started from.
    EXPECT_EQ (processor.getMidiLearnTemplate().data1, id::paramHeat);

    e.editorTimerTick();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), e.getLocalBounds());
    // No controller has been heard yet, so the overlay must still show itself as waiting.
    EXPECT_FALSE (overlay.isDetected());

    overlay.getCancelButton().triggerClick();
    deliverPostedMessages();
    EXPECT_FALSE (processor.isMidiLearnArmed());
    EXPECT_FALSE (overlay.isVisible());
}

// Escape closes one thing at a time, and its return value tells whether it was used. The last call
// must return false, so that the key can go on to whoever else wants it.
TEST_F (EditorFixture, EscapeCancelsMidiLearnThenClosesTheWelcomeCard)
{
    auto& e = open();
    auto& overlay = e.getMidiLearnOverlay();
    auto& welcome = e.getWelcomeView();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // Without a stored choice the first tick brings up the welcome card. Both it and the overlay
    // have to be showing for the order to be tested.
    e.editorTimerTick();
    ASSERT_TRUE (welcome.isVisible());
    e.getSlider (id::paramHeat).handleParameterMenuResult (juce::QLXParametrizable::midiLearnItemId);
    e.editorTimerTick();
    ASSERT_TRUE (overlay.isVisible());

    // Learning first: it stops, and the card stays.
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_FALSE (processor.isMidiLearnArmed());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (welcome.isVisible());

    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_FALSE (welcome.isVisible());

    // With nothing left to close, Escape is not the editor's.
    EXPECT_FALSE (e.keyPressed (escape));
}

TEST_F (EditorFixture, HelpMenuOffersTheManualAndNamesTheFormat)
{
    auto& e = open();
    juce::StringArray texts;
    int separators = 0;

    for (juce::PopupMenu::MenuItemIterator it (e.getHelpMenu()); it.next();)
    {
        if (it.getItem().isSeparator)
            ++separators;
        else
            texts.add (it.getItem().text);
    }

    // Stops the test on a wrong count, as the checks by position below would then report
    // misleading differences.
    ASSERT_EQ (texts.size(), 3) << texts.joinIntoString (" | ").toStdString();
    EXPECT_EQ (texts[0], "Enable animation");
    EXPECT_EQ (texts[1], "Open manual");
    EXPECT_EQ (separators, 1);
    // The line is compared up to the "v" alone, so a new version number does not break the test.
    EXPECT_TRUE (texts[2].startsWith (RavlokHelpMenu::formatName (processor.wrapperType) + " 64-bit v")) << texts[2];
}

TEST_F (EditorFixture, HelpMenuTicksTheAnimationSwitch)
{
    auto& e = open();
    // Reads the menu anew at each call, so the tick reflects the present state, and returns the
    // item as a copy that does not depend on the menu.
    auto animationItem = [&e]
    {
        for (juce::PopupMenu::MenuItemIterator it (e.getHelpMenu()); it.next();)
            if (it.getItem().text == "Enable animation")
                return std::optional<juce::PopupMenu::Item> (it.getItem());
        return std::optional<juce::PopupMenu::Item>();
    };

    const auto before = animationItem();
    ASSERT_TRUE (before.has_value() && before->action != nullptr);
    EXPECT_FALSE (before->isTicked);

    before->action();
    EXPECT_TRUE (e.isAnimationEnabled());
    const auto after = animationItem();
    ASSERT_TRUE (after.has_value());
    EXPECT_TRUE (after->isTicked);
    // The choice is in the settings at once, before the editor is closed.
    EXPECT_TRUE ((bool) e.getSettings().getChildWithName ("gui").getProperty ("enable_animation"));
}

namespace
{
/** Sits where the OpenGL context's image cache sits in the plug-in: on the
    editor, where it hears every region a child asks to repaint, in the
    editor's coordinates. A repaint of the editor itself shows as its whole
    area. */
struct RepaintRecorder : juce::CachedComponentImage
{
    // The area is fixed at construction, so the recorder fits an editor that does not change its
    // size while it is attached.
    explicit RepaintRecorder (juce::Rectangle<int> editorArea) :
        whole (editorArea) {}

    // Draws nothing, as the tests that use the recorder look at the requested regions and not at
    // the picture.
    void paint (juce::Graphics&) override {}
    // JUCE calls this when the whole component is to be repainted. True lets the request go on as
    // it would without a recorder, here and in `invalidate`.
    bool invalidateAll() override
    {
        regions.push_back (whole);
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        regions.push_back (area);
        return true;
    }
    void releaseResources() override {}

    juce::Rectangle<int> whole;
    std::vector<juce::Rectangle<int>> regions;
};

// The bounds are in the editor's coordinates, the same ones in which the recorder receives its
// regions.
struct AnimatedPicture
{
    const char* name;
    juce::Rectangle<int> bounds;
};

/** Names the animated picture whose area holds the region, or returns nullptr. */
const char* pictureHolding (const std::vector<AnimatedPicture>& pictures, juce::Rectangle<int> region)
{
    // The region must lie wholly inside a picture, so one that reaches even a pixel beyond it
    // counts as foreign. If pictures overlap, the first in the list is named.
    for (const auto& p : pictures)
        if (p.bounds.contains (region))
            return p.name;
    return nullptr;
}
} // namespace

TEST_F (EditorFixture, TicksRepaintOnlyTheAnimatedPicturesThatChanged)
{
    auto& e = open();
    // JUCE drops the repaints of an invisible component, so without this the recorder would hear
    // nothing and the silent case would pass for the wrong reason.
    e.setVisible (true);
    processor.prepareToPlay (44100.0, 512);

    auto inEditor = [&e] (juce::Component& c)
    { return e.getLocalArea (&c, c.getLocalBounds()); };
    const std::vector<AnimatedPicture> lavaOnly { { "lava", inEditor (e.getLava()) } };
    const std::vector<AnimatedPicture> animated { { "lava", inEditor (e.getLava()) },
                                                  { "glow", inEditor (e.getGlow()) },
                                                  { "input meter", inEditor (e.getInputMeter()) },
                                                  { "output meter", inEditor (e.getOutputMeter()) } };
    // Keeps the later checks meaningful: if a picture covered most of the editor, nearly every
    // region would count as lying inside it.
    for (const auto& p : animated)
        ASSERT_LT (p.bounds.getWidth() * p.bounds.getHeight(), e.getWidth() * e.getHeight() / 2) << p.name;

    // The editor takes ownership with the next call. This pointer serves to read the regions and
    // is valid until another image is set.
    auto* recorder = new RepaintRecorder (e.getLocalBounds());
    e.setCachedComponentImage (recorder);

    // The first ticks may lay out the welcome card; what matters is the steady state.
    for (int i = 0; i < 3; ++i)
        e.editorTimerTick();

    constexpr int ticks = 60;
    // Starts from an empty list, so repaints from attaching the recorder, from the first ticks or
    // from an earlier phase are not counted. The given function runs before each tick and can feed
    // audio to the processor.
    auto tickAndRecord = [&] (const std::function<void()>& beforeEachTick)
    {
        recorder->regions.clear();
        for (int i = 0; i < ticks; ++i)
        {
            beforeEachTick();
            e.editorTimerTick();
        }
        return recorder->regions;
    };

    // Silence, the animation off: a still picture asks for nothing at all.
    ASSERT_FALSE (e.isAnimationEnabled());
    const auto still = tickAndRecord ([] {});
    // The message is evaluated just on failure, so `front()` is not reached with an empty list.
    EXPECT_TRUE (still.empty()) << still.size() << " regions, first " << still.front().toString();

    // Silence, the animation on: only the lava pulses, one region a tick at
    // most; the glow keeps its step, the meters their frame.
    e.setAnimationEnabled (true);
    // This tick takes the change from the still picture to the moving one, which may repaint more
    // than the lava, out of the recording.
    e.editorTimerTick();
    const auto pulsing = tickAndRecord ([] {});
    // Without this lower limit an animation that does not run at all would pass the other checks.
    EXPECT_GT (pulsing.size(), 0u);
    EXPECT_LE (pulsing.size(), (size_t) ticks);
    for (const auto& r : pulsing)
        EXPECT_NE (pictureHolding (lavaOnly, r), nullptr) << "silence repainted " << r.toString();

    // Sound: the meters and the glow move too, each repainting its own area only.
    auto tone = TestSignals::sine (2, 512, 200.0, 44100.0, 0.5f);
    // A block of sound comes before each tick, so the level the editor reads is kept up through
    // the whole recording.
    const auto playing = tickAndRecord ([&]
                                        { TestSignals::processInBlocks (processor, tone, 512); });
    std::set<std::string> seen;
    for (const auto& r : playing)
    {
        const auto* name = pictureHolding (animated, r);
        EXPECT_NE (name, nullptr) << "sound repainted " << r.toString();
        // EXPECT does not end the test, and a string cannot be made from a null pointer, so a
        // foreign region is skipped after it has been reported.
        if (name != nullptr)
            seen.insert (name);
    }
    // Checks the other direction as well: all four pictures must have moved, not merely that
    // nothing else did.
    EXPECT_EQ (seen, (std::set<std::string> { "glow", "input meter", "lava", "output meter" }));

    // Detaches the recorder, which also deletes it, so the editor closes without it and `recorder`
    // must not be used from here on.
    e.setCachedComponentImage (nullptr);
}
