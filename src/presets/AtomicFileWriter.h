#pragma once

#include <juce_core/juce_core.h>

/** Writes that either replace the target completely or leave it untouched:
    the data goes to a hidden temporary sibling first, which is then renamed
    over the target. Missing parent folders are created. Every file the
    product writes goes through here, QLXSafeXml::writeToFile included.

    The bytes are made whole in memory before anything touches the disk, and
    the temporary file only replaces the target once every byte has been
    written, flushed to the disk and counted back: a disk that fills up half
    way, a quota or a file-size limit makes the save fail rather than leave
    a short file behind.

    The temporary sibling is named ".NAME_write.tmp" (".NAME_write2.tmp", ...
    while another save of the same target is under way): hidden, and with a
    suffix no listing treats as a preset. One left by a process that was
    killed half way is removed by the next save of the same target.

    On failure the functions return false and, when whyNot is given, put
    there a short phrase for the user: "the disk is full (only 4,096 of
    10,874 bytes could be written)", "permission denied", "the target is a
    folder", ... On success whyNot is cleared. */
namespace AtomicFileWriter
{
/** Writes xml in JUCE's default text format. */
bool writeXml (const juce::XmlElement& xml, const juce::File& target, juce::String* whyNot = nullptr);

/** Copies source when it is a regular file of at most maxBytes. */
bool copyFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes, juce::String* whyNot = nullptr);
} // namespace AtomicFileWriter
