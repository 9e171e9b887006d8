#pragma once

#include <juce_core/juce_core.h>

/** The one place that decides where the plug-in keeps files on disk.

    Linux: settings, MIDI mappings and Live sets below the user's config folder
    (XDG_CONFIG_HOME or ~/.config) / maker / product; presets below the user's
    data folder (XDG_DATA_HOME or ~/.local/share) / maker / product / "Presets",
    since a machine-wide folder is not writable by a user there.
    macOS: ~/Library/Application Support / maker / product, and
    /Library/Audio/Presets / maker / product.

    Tests call setRootForTesting() so nothing touches the real home folder.
    Message thread only.
*/
class PluginFolders
{
public:
    static constexpr const char* makerName = "Torvanis";
    static constexpr const char* productName = "Torvanis Ravlok";

    /** Folder of the settings file and of the MIDI and Live folders. */
    static juce::File userSettingsFolder();
    static juce::File settingsFile();
    static juce::File midiMappingsFolder();
    static juce::File liveSetsFolder();
    static juce::File presetRoot();
    static juce::File manualFile();

    /** Puts every location below root (an empty File restores the real ones). */
    static void setRootForTesting (const juce::File& root);

private:
    static juce::File testRoot;
};
