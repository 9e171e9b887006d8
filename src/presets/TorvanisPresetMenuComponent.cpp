/*
 * Runs the product preset bar: clicks become menus, dialogs and calls on the preset model, and the
 * label follows the current preset. Menus and dialogs answer later, so a callback that uses the
 * bar holds a SafePointer and does nothing once the bar is gone. Saving as new goes from the save
 * menu to the name dialog, then through the name check and, if a file would be replaced, a
 * confirmation; a refused name or a cancelled replace leads back to the name dialog with the typed
 * text. A timer keeps the italic mark for unsaved changes up to date.
 */
#include "TorvanisPresetMenuComponent.h"

#include "PresetNames.h"

#include "../editor/resources/RavlokImages.h"
#include "PresetDialogs.h"
#include "PresetPopups.h"

namespace
{
// The over picture also serves as the pressed one, and the transparent overlays leave the pictures
// untinted. The first flag keeps the button from resizing itself to its picture; the other two fit
// the picture to the button's bounds with its proportions kept.
void setFaces (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over)
{
    button.setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                      juce::Colours::transparentBlack, over, 1.0f, juce::Colours::transparentBlack);
}

/** One half of the arrows picture: the previous button shows the top half, the next button the bottom half. */
juce::Image half (const juce::Image& arrows, bool top)
{
    if (! arrows.isValid())
        return {};

    // Whole-number division keeps both halves equally high; with an odd height the last row
    // belongs to neither, so 61 rows give 0 to 29 and 30 to 59.
    const auto height = arrows.getHeight() / 2;
    return arrows.getClippedImage ({ 0, top ? 0 : height, arrows.getWidth(), height });
}
} // namespace

TorvanisPresetMenuComponent::TorvanisPresetMenuComponent (PresetManagerModel& modelToUse) :
    model (modelToUse)
{
    using namespace RavlokImages;
    setFaces (loadButton, decode (presetLoadNormal()), decode (presetLoadOver()));
    setFaces (saveButton, decode (presetSaveNormal()), decode (presetSaveOver()));

    const auto arrows = decode (presetArrowsNormal());
    const auto arrowsOver = decode (presetArrowsOver());
    setFaces (previousButton, half (arrows, true), half (arrowsOver, true));
    setFaces (nextButton, half (arrows, false), half (arrowsOver, false));

    nameLabel.setJustificationType (juce::Justification::centred);
    // A single click opens the list, so the name is not edited in place;
    // renaming stays reachable through the label listener for subclasses.
    nameLabel.setEditable (false, false, true);
    nameLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nameLabel.setFont (nameFont);

    for (auto* child : std::initializer_list<juce::Component*> { &nameLabel, &loadButton, &saveButton, &previousButton, &nextButton })
        addAndMakeVisible (child);

    for (auto* button : { &loadButton, &saveButton, &previousButton, &nextButton })
        button->addListener (this);

    nameLabel.addListener (this);
    // Presses on the label reach mouseDown through this, which is how the name opens the preset
    // list.
    nameLabel.addMouseListener (this, false);
    model.addListener (this);

    // A preset may already be current when the bar is made, so list and name are filled from the
    // model now instead of waiting for the next load.
    rebuildPresetList();
    showPresetName (model.getCurrentPresetPath());
    // About 30 ticks a second; timerCallback polls the model for unsaved changes.
    startTimer (33);
}

TorvanisPresetMenuComponent::~TorvanisPresetMenuComponent()
{
    stopTimer();
    // Dialogs opened with this bar as their owner are closed here. The load dialog is opened for
    // the model instead, so it needs the separate call below.
    PresetPopups::get().dismiss (this);
    PresetDialogs::dismissDialogs (model);
    model.removeListener (this);
    nameLabel.removeMouseListener (this);
    nameLabel.removeListener (this);

    for (auto* button : { &loadButton, &saveButton, &previousButton, &nextButton })
        button->removeListener (this);
}

void TorvanisPresetMenuComponent::rebuildPresetList()
{
    model.buildProductPresetList (list);
}

void TorvanisPresetMenuComponent::showPresetMenu()
{
    // Rebuilt on each opening, so the menu is made from what the model lists now and not from what
    // it listed when the bar was created.
    rebuildPresetList();

    // The callback needs only the model, which outlives the bar. The bar is passed as the
    // component whose deletion cancels the choice, and list, being its member, lives long enough
    // to be read then.
    PresetPopups::get().showPresetListMenu (this, *this, list, juce::PopupMenu::Options().withTargetComponent (&nameLabel).withMinimumWidth (175),
                                            [&model = model] (const juce::File& file)
                                            { model.loadPreset (file); });
}

void TorvanisPresetMenuComponent::showSaveMenu()
{
    // The menu is a member that is used again, so the items of the last opening must go first or
    // they would appear twice.
    saveMenu.clear();

    // A current preset outside the preset folders (named by a host project)
    // is never written to: it can only be saved as a new preset.
    const bool userPreset = ! currentPresetIsFactory() && model.currentPresetIsInsidePresetRoot();
    if (userPreset)
        saveMenu.addItem (overwriteItemId, "Overwrite current preset");

    saveMenu.addItem (saveAsNewItemId, "Save as new preset...");

    if (userPreset)
        saveMenu.addItem (renameItemId, "Rename current preset...");

    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    PresetPopups::get().showMenu (this, saveMenu, juce::PopupMenu::Options().withTargetComponent (&saveButton).withMinimumWidth (195),
                                  [safeThis] (int id)
                                  {
                                      auto* self = safeThis.getComponent();

                                      if (self == nullptr)
                                          return;

                                      // An id that matches no item, such as the 0 JUCE reports for
                                      // a menu closed without a choice, does nothing.
                                      if (id == overwriteItemId)
                                          self->confirmOverwrite();
                                      else if (id == saveAsNewItemId)
                                          self->showNewPresetDialog();
                                      else if (id == renameItemId)
                                          self->showRenameDialog();
                                  });
}

namespace
{
/** Why a bank and preset name typed in the new-preset dialog cannot be
    saved, in words for the user; empty when they can. */
juce::String whyNotSaveable (const juce::String& bankText, const juce::String& presetText)
{
    // Both texts are judged in their tidied form, so one that tidies down to nothing counts as
    // missing. Only the first problem is reported, and the preset comes before the bank: with both
    // wrong, the user hears about the bank on the next try.
    const auto preset = PresetNames::tidy (presetText), bank = PresetNames::tidy (bankText);
    if (preset.isEmpty())
        return "The preset needs a name.";
    if (const auto problem = PresetNames::describeProblem (preset); problem.isNotEmpty())
        return "The preset name \"" + preset + "\" cannot be used: " + problem;
    if (bank.isEmpty())
        return "The bank needs a name.";
    if (const auto problem = PresetNames::describeProblem (bank); problem.isNotEmpty())
        return "The bank name \"" + bank + "\" cannot be used: " + problem;
    return {};
}
} // namespace

void TorvanisPresetMenuComponent::confirmOverwrite()
{
    PresetDialog dialog;
    dialog.title = "OVERWRITE PRESET";
    dialog.message = "Are you sure you want to overwrite current preset?";
    dialog.buttons = { { "NO", 0, juce::KeyPress (juce::KeyPress::escapeKey) }, { "YES", 1, juce::KeyPress (juce::KeyPress::returnKey) } };

    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    PresetPopups::get().showDialog (this, dialog, [safeThis] (const PresetDialogAnswer& answer)
                                    {
                                        auto* self = safeThis.getComponent();

                                        if (self == nullptr || answer.result != 1)
                                            return;

                                        // The name turns upright at once only if the overwrite
                                        // succeeded; otherwise it keeps its style and the next
                                        // timer tick decides from the model.
                                        if (self->model.overwriteCurrentPreset())
                                            self->setNameItalic (false); });
}

void TorvanisPresetMenuComponent::showNewPresetDialog (const juce::String& bankText, const juce::String& presetText)
{
    PresetDialog dialog;
    dialog.title = "NEW PRESET";
    dialog.comboName = "bank_name";
    dialog.comboLabel = "bank";
    dialog.comboItems = model.getUserBanks();
    dialog.comboTextWhenEmpty = "Bank 1";
    dialog.editorName = "preset_name";
    dialog.editorLabel = "preset";
    // Empty on a first opening, which leaves the combo box on its first item. When the dialog
    // comes back after a refusal or a cancelled replace, both fields hold what the user typed.
    dialog.comboText = bankText;
    dialog.editorText = presetText;
    dialog.buttons = { { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) }, { "SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey) } };

    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    PresetPopups::get().showDialog (this, dialog, [safeThis] (const PresetDialogAnswer& answer)
                                    {
                                        auto* self = safeThis.getComponent();

                                        if (self == nullptr || answer.result != 1)
                                            return;

                                        // A name that cannot be saved says why and comes back to be fixed.
                                        const auto problem = whyNotSaveable (answer.comboText, answer.editorText);
                                        if (problem.isNotEmpty())
                                        {
                                            // The texts are carried as typed, not tidied, so the
                                            // user corrects exactly what they entered.
                                            self->explainAndAskAgain ("NEW PRESET", problem, [bank = answer.comboText, preset = answer.editorText] (TorvanisPresetMenuComponent& bar)
                                                                      { bar.showNewPresetDialog (bank, preset); });
                                            return;
                                        }

                                        // A preset of that name is the user's work: it is replaced
                                        // only when the user says so.
                                        const auto existing = self->model.getPresetFileASaveWouldReplace (answer.comboText,
                                                                                                          answer.editorText);

                                        // A default File means that no preset would be replaced,
                                        // so the save goes ahead. Otherwise nothing is written
                                        // here and confirmReplace takes over the save.
                                        if (existing != juce::File())
                                            self->confirmReplace (answer.comboText, answer.editorText, existing);
                                        else if (self->model.saveNewPreset (answer.comboText, answer.editorText))
                                            self->rebuildPresetList(); });
}

void TorvanisPresetMenuComponent::showRenameDialog (const juce::String& nameText)
{
    const juce::File current (model.getCurrentPresetPath());

    PresetDialog dialog;
    dialog.title = "RENAME PRESET";
    dialog.editorName = "preset_name";
    dialog.editorLabel = "preset";
    // An empty name falls back to the current one, so a user who cleared the field and was refused
    // sees the old name again when the dialog returns.
    dialog.editorText = nameText.isNotEmpty() ? nameText : current.getFileNameWithoutExtension();
    dialog.buttons = { { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) },
                       { "RENAME", 1, juce::KeyPress (juce::KeyPress::returnKey) } };

    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    PresetPopups::get().showDialog (this, dialog, [safeThis, current] (const PresetDialogAnswer& answer)
                                    {
                                        auto* self = safeThis.getComponent();

                                        // Another preset may have become current while the dialog
                                        // was open. The answer was meant for the one captured at
                                        // the opening, so it is dropped instead of renaming the
                                        // wrong file.
                                        if (self == nullptr || answer.result != 1 || juce::File (self->model.getCurrentPresetPath()) != current)
                                            return;

                                        const auto name = PresetNames::tidy (answer.editorText);
                                        // The bank is the name of the folder that holds the
                                        // preset. It goes through the same check, so a folder name
                                        // that fails it stops the rename too.
                                        auto problem = whyNotSaveable (current.getParentDirectory().getFileName(), answer.editorText);

                                        // Renaming onto another preset would throw that one away.
                                        const auto target = current.getSiblingFile (name + current.getFileExtension());
                                        // The existing file is looked for only once the name has
                                        // passed, since target is built from it. A target equal to
                                        // current is the preset itself and no clash.
                                        if (problem.isEmpty() && target.exists() && target != current)
                                            problem = "A preset named \"" + name + "\" already exists in this bank.";

                                        if (problem.isNotEmpty())
                                        {
                                            self->explainAndAskAgain ("RENAME PRESET", problem, [typed = answer.editorText] (TorvanisPresetMenuComponent& bar)
                                                                      { bar.showRenameDialog (typed); });
                                            return;
                                        }

                                        // An unchanged name ends the dialog without calling the
                                        // model.
                                        if (target != current)
                                        {
                                            self->model.renameCurrentPreset (name);
                                            self->rebuildPresetList();
                                        } });
}

// The answer is not looked at: however the message is closed, askAgain runs if the bar still
// exists. It receives the bar as an argument, so callers capture only the typed texts and never a
// pointer that might dangle.
void TorvanisPresetMenuComponent::explainAndAskAgain (const juce::String& title, const juce::String& problem,
                                                      std::function<void (TorvanisPresetMenuComponent&)> askAgain)
{
    PresetDialog dialog;
    dialog.title = title;
    dialog.message = problem;
    dialog.icon = juce::MessageBoxIconType::WarningIcon;
    dialog.buttons = { { "OK", 0, juce::KeyPress (juce::KeyPress::returnKey) } };

    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    PresetPopups::get().showDialog (this, dialog, [safeThis, askAgain] (const PresetDialogAnswer&)
                                    {
                                        if (auto* self = safeThis.getComponent())
                                            askAgain (*self); });
}

void TorvanisPresetMenuComponent::confirmReplace (const juce::String& bankText, const juce::String& presetText,
                                                  const juce::File& existing)
{
    PresetDialog dialog;
    dialog.title = "REPLACE PRESET";
    dialog.message = "A preset named \"" + existing.getFileNameWithoutExtension() + "\" already exists in the bank \""
                     + existing.getParentDirectory().getFileName() + "\":\n" + existing.getFullPathName()
                     + "\n\nReplace it with the current settings?";
    dialog.buttons = { { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) },
                       { "REPLACE", 1, juce::KeyPress (juce::KeyPress::returnKey) } };

    // Cancel goes back to the dialog with what the user typed, to choose another name.
    juce::Component::SafePointer<TorvanisPresetMenuComponent> safeThis (this);
    // The texts are captured by value because the answer comes after this method has returned,
    // when the references may no longer be valid.
    PresetPopups::get().showDialog (this, dialog, [safeThis, bankText, presetText] (const PresetDialogAnswer& answer)
                                    {
                                        auto* self = safeThis.getComponent();

                                        if (self == nullptr)
                                            return;

                                        // Any result but 1 counts as cancel. The save is given the
                                        // typed texts again; existing serves only for the message.
                                        if (answer.result != 1)
                                            self->showNewPresetDialog (bankText, presetText);
                                        else if (self->model.saveNewPreset (bankText, presetText))
                                            self->rebuildPresetList(); });
}

void TorvanisPresetMenuComponent::setScale (float newScale)
{
    // Compared before the base class is handed the new scale, as afterwards there might be no
    // difference left to see.
    const auto changed = ! juce::approximatelyEqual (newScale, scale);
    QLXComponentBase::setScale (newScale);

    // A layout may depend on the scale as well as on the bounds, so it is redone even when the
    // size stays the same. The call is virtual and reaches a subclass's layout.
    if (changed)
        resized();
}

void TorvanisPresetMenuComponent::resized()
{
    // A plain row; products replace it with their own layout.
    auto area = getLocalBounds();
    // Buttons are as wide as the bar is high. At 300 x 40, load and save take 40 each from the
    // left, the arrows share a column of 40 at the right, 20 high each, and the name gets the 180
    // between them, with a font height of 18.
    const auto buttonWidth = area.getHeight();
    loadButton.setBounds (area.removeFromLeft (buttonWidth));
    saveButton.setBounds (area.removeFromLeft (buttonWidth));
    auto arrows = area.removeFromRight (buttonWidth);
    previousButton.setBounds (arrows.removeFromTop (arrows.getHeight() / 2));
    nextButton.setBounds (arrows);
    nameLabel.setBounds (area);
    setNameFontHeight ((float) getWidth() * 0.06f);
}

void TorvanisPresetMenuComponent::setNameFontHeight (float height)
{
    // The limits keep the height above zero, for instance when the bar is laid out with no width
    // yet.
    nameFont.setHeight (juce::jlimit (0.1f, 10000.0f, height));
    // The label keeps its own copy of the font, so a change to nameFont shows only after it is set
    // again.
    nameLabel.setFont (nameFont);
}

void TorvanisPresetMenuComponent::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the bar's own background arrive here too and are ignored.
    if (e.eventComponent == &nameLabel)
        showPresetMenu();
}

void TorvanisPresetMenuComponent::buttonClicked (juce::Button* button)
{
    // The arrows below step through list as it was last rebuilt, the same order the menu shows.
    if (button == &loadButton)
        PresetDialogs::showLoadDialog (model);
    else if (button == &saveButton)
        showSaveMenu();
    else if (button == &previousButton)
        model.loadPrevious (list);
    else if (button == &nextButton)
        model.loadNext (list);
}

void TorvanisPresetMenuComponent::labelTextChanged (juce::Label* label)
{
    if (label != &nameLabel)
        return;

    // Whether the rename worked is not asked: the label is then set from the path the model holds,
    // which gives the right name either way.
    model.renameCurrentPreset (nameLabel.getText());

    // A refused rename must not leave the typed name on show.
    showPresetName (model.getCurrentPresetPath());
}

void TorvanisPresetMenuComponent::presetLoaded (const juce::String& path)
{
    showPresetName (path);
    // Turns the name upright at once instead of at the next timer tick.
    setNameItalic (false);
}

void TorvanisPresetMenuComponent::showPresetName (const juce::String& path)
{
    // juce::File expects an absolute path, so an empty or relative one becomes a default File,
    // whose empty name clears the label.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    // Sent without notification, as labelTextChanged would otherwise take this for an edit by the
    // user and rename the preset.
    nameLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
}

bool TorvanisPresetMenuComponent::currentPresetIsFactory()
{
    // Reading the preset file on every tick would be wasteful: it is looked
    // at again only when the current path changes.
    const auto path = model.getCurrentPresetPath();

    // The cache starts with an empty path and false, so with no current preset the answer is false
    // and the model is not asked.
    if (path != factoryCheckedPath)
    {
        factoryCheckedPath = path;
        currentIsFactory = juce::File::isAbsolutePath (path) && model.isFactoryPreset (juce::File (path));
    }

    return currentIsFactory;
}

void TorvanisPresetMenuComponent::setNameItalic (bool italic)
{
    // The timer calls this on each tick; leaving early avoids setting the font, and repainting the
    // label, when nothing has changed.
    if (nameFont.isItalic() == italic)
        return;

    nameFont = nameFont.withStyle (italic ? juce::Font::italic : juce::Font::plain);
    nameLabel.setFont (nameFont);
}

void TorvanisPresetMenuComponent::timerCallback()
{
    // Factory presets stay upright even when changed, as they cannot be overwritten. The factory
    // check comes second, so it runs only while there are changes.
    setNameItalic (model.isChanged() && ! currentPresetIsFactory());
}
