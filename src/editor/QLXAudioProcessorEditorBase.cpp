/*
 * Runs the plug-in window around a product's panel. One combo box holds both action items and size
 * entries, told apart by id; a size choice goes through sizeSelectorChanged() to setGuiSize(),
 * which scales the container, resizes the window and stores the id. Sliders and buttons get their
 * shared set-up here, including the callback that arms MIDI learn. The constructor wires the parts
 * before it starts the timer, and each tick then polls the processor to keep the learn overlay and
 * the delete item up to date.
 */
#include "QLXAudioProcessorEditorBase.h"

#include "../presets/PresetDialogs.h"
#include "RavlokHelpMenu.h"

namespace juce
{

// The preset bar's initialiser in the class calls processorBase.getPresetManager(), so
// processorBase must stay declared ahead of it.
QLXAudioProcessorEditorBase::QLXAudioProcessorEditorBase (QLXAudioProcessorBase& p, const String& company,
                                                          const String& product, const String& versionText) :
    AudioProcessorEditor (p),
    processorBase (p),
    companyName (company),
    productName (product),
    version (versionText),
    aboutPanel (company, product, versionText, RavlokHelpMenu::formatName (p.wrapperType))
{
    // Both functions capture this, so a panel that keeps a copy must not call it once the editor
    // is gone.
    setupSlider = [this] (QLXSlider& s, Component& parent, LookAndFeel* look, Slider::SliderStyle style)
    { setupQLXSlider (s, parent, look, style); };
    setupButton = [this] (QLXSimpleImageButton& b, Component& parent, const Image& normal, const Image& over,
                          const Image& down)
    { setupQLXButton (b, parent, normal, over, down); };

    mainContainer.setDesignSize (designWidth, designHeight, topBarHeight);
    topBar.addAndMakeVisible (presetBar);

    popupLook.setColour (PopupMenu::backgroundColourId, Colour (0xDC2A2A2A));
    // Clear of the background whether or not the desktop composites it.
    popupLook.setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xFF707070));
    sizeSelector.setLookAndFeel (&popupLook);
    rebuildSettingsMenu();

    helpBubble.setColour (BubbleComponent::backgroundColourId, Colour (0xFF000000));
    helpBubble.setColour (BubbleComponent::outlineColourId, Colour (0xFFFFFFFF));

    midiLearnOverlay.onCancel = [this]
    {
        processorBase.cancelMidiLearn();
        midiLearnOverlay.setVisible (false);
    };

    // Later children lie in front of earlier ones: the panels and the bubble cover the main
    // container, and stay hidden until they are shown.
    addAndMakeVisible (mainContainer);
    addChildComponent (aboutPanel);
    addChildComponent (midiMappingsOverlay);
    addChildComponent (midiLearnOverlay);
    addChildComponent (helpBubble);

    sizeSelector.onChange = [this]
    { sizeSelectorChanged(); };
    tooltipWindow.setMillisecondsBeforeTipAppears (100);
    startTimer (timerIntervalMs);
}

QLXAudioProcessorEditorBase::~QLXAudioProcessorEditorBase()
{
    // An open preset dialog would outlive the looks it borrows from the preset bar.
    PresetDialogs::dismissDialogs (processorBase.getPresetManager());
    // The tick uses the overlay, the menu and the processor, so it ends before the members are
    // destroyed.
    stopTimer();
    sizeSelector.onChange = nullptr;
    // popupLook is declared after sizeSelector and therefore destroyed first; the box has to let
    // go of it here.
    sizeSelector.setLookAndFeel (nullptr);
}

void QLXAudioProcessorEditorBase::rebuildSettingsMenu()
{
    auto* menu = sizeSelector.getRootMenu();
    // Clearing removes size entries from the menu as well, while sizeTable would keep them, so
    // this runs before any are added.
    menu->clear();
    addPresetOptionsToMenu (*menu);
    // The new delete item needs its state set even if the preset path has not changed.
    presetActionsChecked = false;
    updatePresetActions();
}

void QLXAudioProcessorEditorBase::updatePresetActions()
{
    // Looked at again only when the current preset changes: resolving the
    // path touches the file system.
    const auto path = processorBase.getPresetManager().getCurrentPresetPath();

    if (presetActionsChecked && path == presetActionsCheckedPath)
        return;

    presetActionsChecked = true;
    presetActionsCheckedPath = path;

    // A current preset outside the preset folders is never deleted, nor is a
    // factory preset: the item is greyed out rather than offered and refused.
    auto& presets = processorBase.getPresetManager();
    // An id of 0 means that no delete item has been added yet.
    if (deleteActionItemId != 0)
        sizeSelector.setItemEnabled (deleteActionItemId, presets.currentPresetIsInsidePresetRoot()
                                                             && ! presets.isFactoryPreset (File (path)));
}

void QLXAudioProcessorEditorBase::addPresetOptionsToMenu (PopupMenu& menu)
{
    menu.addSectionHeader ("Presets");

    auto addAction = [this, &menu] (const String& text, std::function<void()> action)
    { addSettingsMenuAction (menu, text, std::move (action)); };

    addAction ("Load preset...", [this]
               { presetMenuAction (PresetAction::load); });
    // Read just before the item is added, because adding it takes this id and moves the counter
    // on. In the first menu Load gets 1000 and Delete 1001.
    deleteActionItemId = nextActionItemId;
    addAction ("Delete current preset...", [this]
               { presetMenuAction (PresetAction::deleteCurrent); });
    addAction ("Import presets from folder...", [this]
               { presetMenuAction (PresetAction::import); });
    addAction ("Open preset folder", [this]
               { presetMenuAction (PresetAction::openFolder); });
}

int QLXAudioProcessorEditorBase::addSettingsMenuAction (PopupMenu& menu, const String& text, std::function<void()> action)
{
    // The menu belongs to the combo box, so every entry needs an id of its own;
    // the change callback tells these apart from the size entries.
    const auto id = nextActionItemId++;
    PopupMenu::Item item (text);
    item.itemID = id;
    item.action = std::move (action);
    menu.addItem (std::move (item));
    return id;
}

void QLXAudioProcessorEditorBase::addSizeEntry (int id, const String& name, float entryScale)
{
    // The id must be below firstActionItemId, or choosing the entry would be taken for an action,
    // and must not be 0, which the combo box uses for no selection.
    sizeTable[id] = SizeEntry { id, name, entryScale };
    sizeSelector.addItem (name, id);
}

QLXAudioProcessorEditorBase::SizeEntry& QLXAudioProcessorEditorBase::getSizeEntry (int id)
{
    auto found = sizeTable.find (id);
    // The lookup stores a default entry for an unknown id, with scale 1.0 and its own id field
    // left at -1. References into the map stay valid when more entries are added.
    if (found == sizeTable.end())
        found = sizeTable.emplace (id, SizeEntry {}).first;
    return found->second;
}

void QLXAudioProcessorEditorBase::sizeSelectorChanged()
{
    const auto id = sizeSelector.getSelectedId();
    // The old size is selected again without a notification, which would otherwise bring control
    // back into this method.
    if (id >= firstActionItemId)
    {
        // An action item was chosen: its action has run; the size stays as it was.
        sizeSelector.setSelectedId (currentSizeId, dontSendNotification);
        return;
    }
    if (id != 0)
        setGuiSize (id);
}

void QLXAudioProcessorEditorBase::setGuiSize (int id)
{
    const auto entryScale = getSizeEntry (id).scale;
    currentSizeId = id;

    // The scale starts at -1, so the first size chosen is applied even when it is 1.0.
    if (! approximatelyEqual (entryScale, scale))
    {
        // Set before setSize(), which calls resized() when the size changes, and resized()
        // computes its bounds from this scale.
        scale = entryScale;
        if (! approximatelyEqual (scale, mainContainer.getScale()))
            mainContainer.setScale (scale);

        // Fractions are cut off. The default 2234 by 1532 design without a top bar becomes 1117 by
        // 766 at scale 0.5.
        setSize ((int) ((float) designWidth * scale), (int) ((float) (topBarHeight + designHeight) * scale));
    }

    // Stored even if the scale did not change, since two entries may share one scale.
    settings.setSizeId (id);
}

void QLXAudioProcessorEditorBase::setDesignSize (int width, int height, int topBarHeightToUse)
{
    // The window itself is not resized here. It takes the new design size at the next setGuiSize()
    // that changes the scale, hence the call before the first layout.
    designWidth = width;
    designHeight = height;
    topBarHeight = topBarHeightToUse;
    mainContainer.setDesignSize (width, height, topBarHeightToUse);
}

void QLXAudioProcessorEditorBase::presetMenuAction (PresetAction action)
{
    auto& model = processorBase.getPresetManager();

    switch (action)
    {
        case PresetAction::load:
            PresetDialogs::showLoadDialog (model);
            break;
        case PresetAction::deleteCurrent:
            PresetDialogs::confirmAndDeleteCurrentPreset (model, getPresetDialogLook());
            break;
        case PresetAction::import:
            // The safe pointer becomes null when the editor is deleted, so a callback that arrives
            // after that does nothing.
            PresetDialogs::importPresetsFromFolder (model, getPresetDialogLook(), getPresetComboLook(),
                                                    [safeThis = SafePointer<QLXAudioProcessorEditorBase> (this)]
                                                    {
                                                        if (safeThis != nullptr)
                                                            safeThis->presetBar.rebuildPresetList();
                                                    });
            break;
        case PresetAction::openFolder:
            PresetDialogs::revealPresetFolder (model);
            break;
    }
}

ValueTree QLXAudioProcessorEditorBase::getGuiSettings()
{
    // A ValueTree refers to shared data, so what a caller sets on the returned child lands in the
    // settings tree.
    return settings.getTree().getOrCreateChildWithName ("gui", nullptr);
}

void QLXAudioProcessorEditorBase::setupQLXSlider (QLXSlider& slider, Component& parent, LookAndFeel* look,
                                                  Slider::SliderStyle style)
{
    parent.addAndMakeVisible (slider);
    slider.setSliderStyle (style);
    slider.setPopupDisplayEnabled (true, true, &parent, 2000);
    slider.setTextBoxStyle (Slider::NoTextBox, true, 0, 0);
    slider.setLookAndFeel (look);
    slider.setOwnPopupParent (&parent);
    slider.setAAXHost (processorBase.wrapperType == AudioProcessor::wrapperType_AAX);
    slider.setMidiLearnCallback ([this] (const QLXMidiMapping& mapping)
                                 { startMidiLearn (mapping); });
    slider.setMidiLearnAllowed (true);
    // The flag is read during set-up, so a product that wants another value sets it before its
    // sliders are set up.
    slider.setRightClickMenu (rightClickMenuOption);
}

void QLXAudioProcessorEditorBase::setupQLXButton (QLXSimpleImageButton& button, Component& parent,
                                                  const Image& normal, const Image& over, const Image& down)
{
    // Full opacity and transparent overlay colours show the three pictures unaltered; the flags
    // let them scale with the button and keep their proportions.
    button.setImages (true, true, true, normal, 1.0f, Colours::transparentBlack, over, 1.0f,
                      Colours::transparentBlack, down, 1.0f, Colours::transparentBlack);
    // The normal picture gives the button its size, in the parent's coordinates.
    button.setSize (normal.getWidth(), normal.getHeight());
    parent.addAndMakeVisible (button);
    button.setMidiLearnCallback ([this] (const QLXMidiMapping& mapping)
                                 { startMidiLearn (mapping); });
    button.setMidiLearnAllowed (true);
    button.setHelpManager (this);
}

void QLXAudioProcessorEditorBase::showContextualHelp (Component* control, const String& text)
{
    if (control == nullptr || text.isEmpty())
        return;

    // The text grows with the window: about 20 at a width of 2234, and never under 12, which takes
    // over below roughly 1334.
    const auto height = jlimit (0.1f, 10000.0f, jmax (12.0f, (float) getWidth() * 0.009f));
    AttributedString attributed;
    attributed.append (text, Font (height), Colour (0xFFFFFFFF));
    // A component's bounds are relative to its parent, so the conversion starts there. The bubble
    // goes after 500 ms, ignores clicks, and does not delete itself because it is a member.
    helpBubble.showAt (getLocalArea (control->getParentComponent(), control->getBounds()), attributed, 500, false,
                       false);
}

void QLXAudioProcessorEditorBase::editorTimerTick()
{
    updateMidiLearnOverlay();
    updatePresetActions();
}

void QLXAudioProcessorEditorBase::startMidiLearn (const QLXMidiMapping& mapping)
{
    // This only arms the processor; the overlay appears when the next tick finds it armed.
    processorBase.armMidiLearn (mapping);
}

void QLXAudioProcessorEditorBase::updateMidiLearnOverlay()
{
    if (processorBase.isMidiLearnArmed())
    {
        // Done on the first tick of learning only, so listening is not restarted every 33 ms. The
        // bounds are taken here because resized() does not lay out this overlay.
        if (! midiLearnOverlay.isVisible())
        {
            midiLearnOverlay.setBounds (getLocalBounds());
            midiLearnOverlay.setVisible (true);
            midiLearnOverlay.toFront (false);
            midiLearnOverlay.startListening();
        }
        return;
    }

    // A hidden overlay has nothing to finish, and one that has detected a mapping is not filled
    // again.
    if (! midiLearnOverlay.isVisible() || midiLearnOverlay.isDetected())
        return;

    // Learning ended: show once what was learnt for the template, then let the overlay's delay run out.
    const auto wanted = processorBase.getMidiLearnTemplate();
    const auto mappings = processorBase.getMidiMappings().getMappings();
    // Searched from the back, so the later of two mappings with the same type and data1 is the one
    // shown.
    for (auto it = mappings.rbegin(); it != mappings.rend(); ++it)
    {
        if (it->type == wanted.type && it->data1 == wanted.data1)
        {
            midiLearnOverlay.showLearnt (*it);
            return;
        }
    }
    // Learning ended without a mapping that matches the template, so there is no result to show.
    midiLearnOverlay.setVisible (false);
}

String QLXAudioProcessorEditorBase::getFormatName() const
{
    return RavlokHelpMenu::formatName (processorBase.wrapperType);
}

int QLXAudioProcessorEditorBase::getControlParameterIndex (Component& component)
{
    // Components without a parameter of their own report -1, which JUCE takes as no parameter.
    if (auto* parametrizable = dynamic_cast<QLXParametrizable*> (&component))
        if (auto* parameter = parametrizable->getParameter())
            return parameter->getParameterIndex();
    return -1;
}

void QLXAudioProcessorEditorBase::resized()
{
    // Uses the same rounding as setGuiSize(), so the container matches the window to the pixel.
    const auto bounds = Rectangle<int> (0, 0, (int) ((float) designWidth * scale),
                                        (int) ((float) (topBarHeight + designHeight) * scale));
    mainContainer.setBounds (bounds);
    midiMappingsOverlay.setBounds (bounds);
    popupLook.setPopupFontHeight (QLXComponentBase::readableFontHeight * scale);
}

void QLXAudioProcessorEditorBase::paint (Graphics& g)
{
    g.fillAll (Colour (0xFF000000));
}

void QLXAudioProcessorEditorBase::saveSettings()
{
    // Saves the tree as it stands; storeWindowSettings() is not called here, so a caller that
    // wants those keys saved runs it first.
    settings.save();
}

} // namespace juce
