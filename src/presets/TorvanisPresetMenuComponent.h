#pragma once

#include "../editor/QLXComponentBase.h"
#include "../editor/QLXLabel.h"
#include "PresetList.h"
#include "PresetManagerModel.h"

#include <functional>

/** The product preset bar: load and save buttons, the current preset's name,
    which opens the preset list, and previous / next buttons. Subclasses
    replace the layout.

    The model must outlive the bar; its dialogs close with it. */
class TorvanisPresetMenuComponent : public juce::QLXComponentBase,
                                    public juce::Button::Listener,
                                    public PresetManagerModel::Listener,
                                    public juce::Label::Listener,
                                    public juce::Timer
{
public:
    explicit TorvanisPresetMenuComponent (PresetManagerModel&);
    ~TorvanisPresetMenuComponent() override;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::ImageButton& getLoadButton() noexcept { return loadButton; }
    juce::ImageButton& getSaveButton() noexcept { return saveButton; }
    juce::ImageButton& getPreviousButton() noexcept { return previousButton; }
    juce::ImageButton& getNextButton() noexcept { return nextButton; }

    const PresetList& getPresetList() const noexcept { return list; }
    void rebuildPresetList();

    /** The preset list as a menu; the chosen preset is loaded. */
    void showPresetMenu();
    /** "Overwrite current preset" (not for factory presets nor for a preset
        outside the preset root) and "Save as new preset...". */
    void showSaveMenu();
    /** The "OVERWRITE PRESET" confirmation. */
    void confirmOverwrite();
    /** Asks before a save as new replaces the preset file of the same name. */
    void confirmReplace (const juce::String& bankText, const juce::String& presetText, const juce::File& existing);
    /** The "RENAME PRESET" dialog for the current user preset, opening with
        the name given (the current one when empty). */
    void showRenameDialog (const juce::String& nameText = {});
    /** Says why what the user typed cannot be used, then opens the dialog
        again (askAgain) with it, to be fixed. */
    void explainAndAskAgain (const juce::String& title, const juce::String& problem,
                             std::function<void (TorvanisPresetMenuComponent&)> askAgain);
    /** The "NEW PRESET" dialog, opening with the bank and name given (those
        the user typed, when a replace was cancelled). */
    void showNewPresetDialog (const juce::String& bankText = {}, const juce::String& presetText = "New Preset");

    void setScale (float newScale) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void presetLoaded (const juce::String& path) override;
    void timerCallback() override;

    enum SaveMenuItems
    {
        overwriteItemId = 1,
        saveAsNewItemId = 2,
        renameItemId = 3
    };

protected:
    /** The name font at a height, keeping its current style. */
    void setNameFontHeight (float height);

    juce::QLXLabel nameLabel;
    juce::Font nameFont;
    juce::ImageButton loadButton { "load" }, saveButton { "save" }, previousButton { "prev" }, nextButton { "next" };

private:
    void showPresetName (const juce::String& path);
    void setNameItalic (bool italic);
    bool currentPresetIsFactory();

    PresetManagerModel& model;
    PresetList list;
    juce::PopupMenu saveMenu;

    juce::String factoryCheckedPath;
    bool currentIsFactory = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvanisPresetMenuComponent)
};
