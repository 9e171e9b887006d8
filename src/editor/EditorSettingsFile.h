#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The editor's view of the shared settings file ("plugin.settings"): read
    when an editor opens, written whole when it closes. Message thread only. */
namespace EditorSettingsFile
{
/** The file's "settings" tree, or an invalid tree when the file is missing,
    is a folder, does not parse or holds some other document. */
juce::ValueTree read();

/** Writes the tree as XML, creating missing folders; false on failure. */
bool write (const juce::ValueTree& settings);
} // namespace EditorSettingsFile
