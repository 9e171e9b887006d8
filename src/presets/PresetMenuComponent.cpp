/*
 * Shows the current preset's name as an editable label and turns clicks, edits and arrow presses
 * into calls on the model. A load comes back through presetLoaded, where showPreset refreshes the
 * label, its editability and the list. A timer covers what arrives without that call: the changed
 * flag and a path set directly. Both routes share factoryCheckedPath and currentIsFactory, so a
 * tick reads the preset file only after the path has changed.
 */
#include "PresetMenuComponent.h"

#include "PresetDialogs.h"
#include "PresetPopups.h"

PresetMenuComponent::PresetMenuComponent (PresetManagerModel& modelToUse) :
    model (modelToUse)
{
    addAndMakeVisible (selection);

    selection.onPrevious = [this]
    { model.loadPrevious (list); };
    selection.onNext = [this]
    { model.loadNext (list); };
    selection.onTextEdited = [this] (const juce::String& text)
    {
        model.renameCurrentPreset (text);

        // A refused rename must not leave the typed name on show.
        const auto path = model.getCurrentPresetPath();
        // juce::File expects an absolute path, so for anything else an empty File stands in and
        // the label goes blank.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        selection.getLabel().setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    };
    selection.onLabelMouseDown = [this] (const juce::MouseEvent& e)
    {
        // Tested first because a ctrl-click on macOS counts as both a popup click and a
        // left-button press.
        if (e.mods.isPopupMenu())
            showContextMenu();
        else if (e.mods.isLeftButtonDown())
            showPresetMenu();
    };

    model.addListener (this);
    // A preset that is already current sends no load event, so the label and list are filled here
    // once.
    showPreset (model.getCurrentPresetPath());
    startTimer (33);
}

PresetMenuComponent::~PresetMenuComponent()
{
    stopTimer();
    model.removeListener (this);

    // The settings menu's dialogs live with the editor that owns this bar.
    PresetDialogs::dismissDialogs (model);
    PresetPopups::get().dismiss (this);
}

void PresetMenuComponent::rebuildPresetList()
{
    model.buildFrameworkPresetList (list);
}

void PresetMenuComponent::showPresetMenu()
{
    rebuildPresetList();

    PresetPopups::get().showPresetListMenu (this, *this, list, juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (195),
                                            [&model = model] (const juce::File& file)
                                            { model.loadPreset (file); });
}

void PresetMenuComponent::showContextMenu()
{
    const auto path = model.getCurrentPresetPath();
    const auto fileName = juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Preset: " + fileName);
    menu.addItem (midiLearnItemId, "MIDI learn...");

    // The menu may be answered after the bar is gone, since the standard dismiss closes dialogs
    // and choosers but not menus.
    juce::Component::SafePointer<PresetMenuComponent> safeThis (this);
    PresetPopups::get().showMenu (this, menu, juce::PopupMenu::Options().withTargetComponent (&selection.getLabel()),
                                  [safeThis] (int id)
                                  {
                                      auto* self = safeThis.getComponent();

                                      if (self != nullptr && id == midiLearnItemId && self->onMidiLearn != nullptr)
                                          self->onMidiLearn();
                                  });
}

void PresetMenuComponent::presetLoaded (const juce::String& path)
{
    showPreset (path);
}

void PresetMenuComponent::showPreset (const juce::String& path)
{
    const auto isAbsolute = juce::File::isAbsolutePath (path);
    const auto file = isAbsolute ? juce::File (path) : juce::File();

    selection.getLabel().setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);

    // Recorded here too, so the next timer tick finds the path unchanged and does not read the
    // file again.
    factoryCheckedPath = path;
    currentIsFactory = isAbsolute && model.isFactoryPreset (file);

    // Double-click only, and an edit left by losing focus is discarded.
    selection.getLabel().setEditable (false, ! currentIsFactory, true);

    rebuildPresetList();
}

void PresetMenuComponent::timerCallback()
{
    // Reading a preset file every tick would be wasteful: whether it is a
    // factory preset is looked up again only when the path changes.
    const auto path = model.getCurrentPresetPath();

    if (path != factoryCheckedPath)
    {
        factoryCheckedPath = path;
        currentIsFactory = juce::File::isAbsolutePath (path) && model.isFactoryPreset (juce::File (path));
        selection.getLabel().setEditable (false, ! currentIsFactory, true);
    }

    // Italic marks unsaved changes; a factory preset stays upright even when its parameters were
    // moved.
    const auto italic = model.isChanged() && ! currentIsFactory;
    auto& label = selection.getLabel();
    const auto font = label.getFont();

    // Setting the font only on a difference spares the label a needless update about 30 times a
    // second (33 ms).
    if (font.isItalic() != italic)
        label.setFont (font.withStyle (italic ? juce::Font::italic : juce::Font::plain));
}

void PresetMenuComponent::resized()
{
    selection.setBounds (getLocalBounds());
}
