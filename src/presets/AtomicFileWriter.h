#pragma once

#include <juce_core/juce_core.h>

/** Writes that either replace the target completely or leave it untouched:
    the data goes to a hidden temporary sibling first, which is then renamed
    over the target. Missing parent folders are created. Every file the
    product writes goes through here, QLXSafeXml::writeToFile included. */
namespace AtomicFileWriter
{
/** Writes xml in JUCE's default text format. */
bool writeXml (const juce::XmlElement& xml, const juce::File& target);

/** Copies source when it is a regular file of at most maxBytes. */
bool copyFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes);
} // namespace AtomicFileWriter
