#pragma once

#include "../core/PluginSettings.h"
#include "../core/QLXAudioProcessorBase.h"
#include "../midi/QLXMidiLearnComponent.h"
#include "../midi/QLXMidiMappingsComponent.h"
#include "../presets/PresetMenuComponent.h"
#include "AboutComponent.h"
#include "ContextualHelpManager.h"
#include "PopupMenuLookAndFeel.h"
#include "QLXComponentBase.h"
#include "QLXMainContainerComponent.h"
#include "QLXSettingsMenuBox.h"
#include "QLXSimpleImageButton.h"
#include "QLXSlider.h"
#include "QLXViewContainerComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <map>

namespace juce
{

/** The framework's plug-in window: a fixed design space scaled as a whole, the
    settings menu with the preset section and the size entries, the shared set-up
    of every control, contextual help and a 33 ms tick. Products derive from it
    and build their panel inside the view container. */
class QLXAudioProcessorEditorBase : public AudioProcessorEditor,
                                    public Timer,
                                    public ContextualHelpManager
{
public:
    struct SizeEntry
    {
        int id = -1;
        String name;
        float scale = 1.0f;
    };

    static constexpr int timerIntervalMs = 33;

    QLXAudioProcessorEditorBase (QLXAudioProcessorBase&, const String& companyName, const String& productName,
                                 const String& version);
    ~QLXAudioProcessorEditorBase() override;

    void showContextualHelp (Component* control, const String& text) override;

    /** Runs every 33 ms; products extend it and call this first. */
    virtual void editorTimerTick();

    /** Called by product panels on a double-click or Ctrl-click of the components they watch. */
    virtual void componentDoubleOrCtrlClicked (Component*) {}

    int getControlParameterIndex (Component&) override;

    /** Applies a size entry: scale, window size and the stored "size" setting. */
    void setGuiSize (int id);

    /** Adds a size entry to the table and to the settings menu. */
    void addSizeEntry (int id, const String& name, float entryScale);

    /** The entry for an id; an id without an entry gets the full-size one. */
    SizeEntry& getSizeEntry (int id);

    void setupQLXSlider (QLXSlider&, Component& parent, LookAndFeel*, Slider::SliderStyle);
    void setupQLXButton (QLXSimpleImageButton&, Component& parent, const Image& normal, const Image& over,
                         const Image& down);

    void addPresetOptionsToMenu (PopupMenu&);

    void resized() override;
    void paint (Graphics&) override;

    float getScale() const noexcept { return scale; }
    int getDesignWidth() const noexcept { return designWidth; }
    int getDesignHeight() const noexcept { return designHeight; }

    QLXSettingsMenuBox& getSizeSelector() noexcept { return sizeSelector; }
    ValueTree& getSettings() noexcept { return settings.getTree(); }
    PluginSettings& getPluginSettings() noexcept { return settings; }
    AboutComponent& getAboutPanel() noexcept { return aboutPanel; }
    /** The looks of the settings menu's preset dialogs (delete, import) and
        of their combo box: the framework preset bar's, unless a product
        draws all its dialogs alike (null: the default look). */
    virtual LookAndFeel* getPresetDialogLook() { return &presetBar.getDialogLookAndFeel(); }
    virtual LookAndFeel* getPresetComboLook() { return &presetBar.getComboLookAndFeel(); }

    QLXMidiLearnComponent& getMidiLearnOverlay() noexcept { return midiLearnOverlay; }
    QLXMidiMappingsComponent& getMidiMappingsOverlay() noexcept { return midiMappingsOverlay; }
    /** The "gui" child of the settings, added when missing. */
    ValueTree getGuiSettings();

    QLXComponentBase& getTopBar() noexcept { return topBar; }
    QLXViewContainerComponent& getViewContainer() noexcept { return viewContainer; }
    QLXMainContainerComponent& getMainContainer() noexcept { return mainContainer; }
    PresetMenuComponent& getFrameworkPresetBar() noexcept { return presetBar; }
    QLX::PopupMenuLookAndFeel& getPopupLook() noexcept { return popupLook; }
    BubbleMessageComponent& getHelpBubble() noexcept { return helpBubble; }

    /** Every item id of the settings menu that runs an action rather than choosing a size. */
    static constexpr int firstActionItemId = 1000;

    /** What the four items of the settings menu's preset section do. */
    enum class PresetAction
    {
        load,
        deleteCurrent,
        import,
        openFolder
    };

protected:
    void timerCallback() override { editorTimerTick(); }

    /** Sets the design space; the product calls it before its first layout. */
    void setDesignSize (int width, int height, int topBarHeightToUse);

    /** Runs one of the preset section's items. */
    virtual void presetMenuAction (PresetAction);

    /** Shows the MIDI-learn overlay while the processor learns, and fills it
        once with what was learnt (run by the tick). */
    virtual void updateMidiLearnOverlay();

    /** Puts the processor into MIDI-learn mode for a mapping (installed on every control). */
    virtual void startMidiLearn (const QLXMidiMapping&);

    /** Writes the window settings into the tree before it is saved; products add their keys. */
    virtual void storeWindowSettings() {}

    /** Appends an item that runs an action to a menu of the settings menu; returns its id. */
    int addSettingsMenuAction (PopupMenu&, const String& text, std::function<void()> action);

    /** Writes the settings tree to the settings file. */
    void saveSettings();

    /** The plug-in format as users know it ("Audio Unit", "VST3", ...). */
    String getFormatName() const;

    QLXAudioProcessorBase& processorBase;
    std::function<void (QLXSlider&, Component&, LookAndFeel*, Slider::SliderStyle)> setupSlider;
    std::function<void (QLXSimpleImageButton&, Component&, const Image&, const Image&, const Image&)> setupButton;

    QLXComponentBase topBar;
    QLXViewContainerComponent viewContainer;
    QLXMainContainerComponent mainContainer { topBar, viewContainer };
    PresetMenuComponent presetBar { processorBase.getPresetManager() };

    String companyName, productName, version;
    AboutComponent aboutPanel;
    QLXMidiMappingsComponent midiMappingsOverlay;
    QLXMidiLearnComponent midiLearnOverlay;
    PluginSettings settings;
    QLXSettingsMenuBox sizeSelector;
    std::map<int, SizeEntry> sizeTable;
    QLX::PopupMenuLookAndFeel popupLook;
    BubbleMessageComponent helpBubble;
    TooltipWindow tooltipWindow { this, 100 };

    float scale = -1.0f;
    int designWidth = 2234, designHeight = 1532, topBarHeight = 0;
    int currentSizeId = 0;
    bool rightClickMenuOption = false;

private:
    void rebuildSettingsMenu();
    void sizeSelectorChanged();
    void updatePresetActions();

    int nextActionItemId = firstActionItemId;
    int deleteActionItemId = 0;
    String presetActionsCheckedPath;
    bool presetActionsChecked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXAudioProcessorEditorBase)
};

} // namespace juce
