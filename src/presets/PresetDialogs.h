#pragma once

#include "PresetManagerModel.h"

#include <functional>

/** The preset actions of the settings menu. Every dialog is asynchronous and
    shown through PresetPopups; the model must outlive it, so the owner of the
    menu calls dismissDialogs before the model can go. */
namespace PresetDialogs
{
/** "Load preset": an open dialog in the preset root for files of the preset
    extension; the chosen file is loaded. */
void showLoadDialog (PresetManagerModel&);

/** "Delete preset": refuses factory presets, otherwise asks "Delete current
    preset?" and deletes on "Yes". */
void confirmAndDeleteCurrentPreset (PresetManagerModel&, juce::LookAndFeel* dialogLook);

/** "Import presets": a folder dialog, then the bank dialog; on "Import" the
    presets are copied, onImported runs and the number found is shown. */
void importPresetsFromFolder (PresetManagerModel&, juce::LookAndFeel* dialogLook, juce::LookAndFeel* comboLook,
                              std::function<void()> onImported);

/** "Open preset folder": shows the preset root, or its nearest existing parent. */
void revealPresetFolder (PresetManagerModel&);

/** Closes the open dialogs of these actions for this model without answering them. */
void dismissDialogs (PresetManagerModel&);

/** True when the current preset path names a factory preset file. */
bool isCurrentPresetFactory (const PresetManagerModel&);

/** The folder itself when it exists, else its nearest existing parent. */
juce::File nearestExistingFolder (const juce::File& folder);
} // namespace PresetDialogs
