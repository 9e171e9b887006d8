/*
 * Reads the settings file into a ValueTree and writes one back as XML, reporting problems by an
 * invalid tree or false.
 */
#include "EditorSettingsFile.h"

#include "../core/PluginFolders.h"
#include "../presets/AtomicFileWriter.h"

namespace EditorSettingsFile
{
juce::ValueTree read()
{
    const auto file = PluginFolders::settingsFile();
    if (! file.existsAsFile())
        return {};

    const auto xml = juce::XmlDocument::parse (file);
    if (xml == nullptr || ! xml->hasTagName ("settings"))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

bool write (const juce::ValueTree& settings)
{
    // An invalid tree yields no XML, so nothing is written.
    const auto xml = settings.createXml();
    return xml != nullptr && AtomicFileWriter::writeXml (*xml, PluginFolders::settingsFile());
}
} // namespace EditorSettingsFile
