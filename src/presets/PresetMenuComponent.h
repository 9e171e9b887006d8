#pragma once

#include "../editor/PopupMenuLookAndFeel.h"
#include "PresetList.h"
#include "PresetManagerModel.h"
#include "PresetSelectionComponent.h"

/** The framework preset bar: the current preset's name, which opens the
    preset list, and arrows to step through it. It also owns the two looks
    of the settings menu's preset dialogs.

    The model must outlive the bar. */
class PresetMenuComponent : public juce::QLXComponentBase,
                            public PresetManagerModel::Listener,
                            public juce::Timer
{
public:
    explicit PresetMenuComponent (PresetManagerModel&);
    ~PresetMenuComponent() override;

    /** The look of the preset dialogs (popup font height 32). */
    QLX::PopupMenuLookAndFeel& getDialogLookAndFeel() noexcept { return dialogLook; }
    /** The look of the bank combo box in the import dialog. */
    QLX::PopupMenuLookAndFeel& getComboLookAndFeel() noexcept { return comboLook; }

    PresetSelectionComponent& getSelection() noexcept { return selection; }
    const PresetList& getPresetList() const noexcept { return list; }
    void rebuildPresetList();

    /** The preset list as a menu; the chosen preset is loaded. */
    void showPresetMenu();
    /** "Preset: " and the file name, and "MIDI learn...". */
    void showContextMenu();

    /** Runs when "MIDI learn..." is chosen: learning for the preset selector. */
    std::function<void()> onMidiLearn;

    void presetLoaded (const juce::String& path) override;
    void timerCallback() override;
    void resized() override;

    static constexpr int midiLearnItemId = 1;

private:
    void showPreset (const juce::String& path);

    PresetManagerModel& model;
    QLX::PopupMenuLookAndFeel dialogLook, comboLook;
    PresetSelectionComponent selection;
    PresetList list;

    juce::String factoryCheckedPath;
    bool currentIsFactory = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenuComponent)
};
