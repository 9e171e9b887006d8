#include "AtomicFileWriter.h"

#include "../core/QLXSafeXml.h"

namespace AtomicFileWriter
{
namespace
{
/** A hidden sibling with a suffix no listing treats as a preset, so a write
    interrupted half-way never shows up in a menu. */
juce::File temporarySiblingOf (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile ("." + target.getFileName() + "_write", ".tmp", false);
}

template <typename WriteFunction>
bool writeVia (const juce::File& target, WriteFunction&& writeInto)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary (target, temporarySiblingOf (target));

    if (! writeInto (temporary.getFile()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool writeXml (const juce::XmlElement& xml, const juce::File& target)
{
    return writeVia (target, [&xml] (const juce::File& file)
                     {
                         juce::FileOutputStream out (file);

                         if (! out.openedOk())
                             return false;

                         xml.writeTo (out, {});
                         out.flush();
                         return out.getStatus().wasOk(); });
}

bool copyFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    // Read whole first, and only from a regular file of at most maxBytes: a
    // FIFO, a device or a growing file must neither block nor run forever.
    juce::MemoryBlock bytes;

    if (maxBytes < 0 || ! juce::QLXSafeXml::readRegularFile (source, (size_t) maxBytes, bytes))
        return false;

    return writeVia (target, [&bytes] (const juce::File& file)
                     {
                         juce::FileOutputStream out (file);

                         if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
                             return false;

                         out.flush();
                         return out.getStatus().wasOk(); });
}
} // namespace AtomicFileWriter
