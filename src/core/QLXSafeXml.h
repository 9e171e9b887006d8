#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace juce
{

/** Reading and writing of the plug-in's XML documents (host state, presets,
    MIDI mappings, Live sets, settings) where the bytes may come from anywhere.

    Every document read from outside goes through one parser made for
    untrusted input (expat), which builds the XmlElement tree without
    recursion and in time linear in the text. JUCE's own reader is never
    given outside bytes: it recurses once per nested element, expands DOCTYPE
    entities (which may even name files) and can spin forever on some
    malformed processing instructions.

    What is refused: a DOCTYPE, text that is not well-formed XML, and
    documents beyond the limits below (none of our documents comes near
    them; they keep the tree, the string pool and every reader of the tree
    linear in the size of the text). Text content between elements is not
    kept: none of our documents carries any.

    What is read leniently: a byte-order mark is skipped, bytes that are not
    UTF-8 are read as Latin-1 (what older tools wrote), and characters XML
    cannot carry become U+FFFD.

    Files are read only when they are regular files, and never more than the
    limit plus one byte, so a FIFO or a link to a device never blocks or
    exhausts memory.

    Writing goes to a temporary sibling that replaces the target only once it
    is complete, so a failed write never leaves a half-written file.
*/
struct QLXSafeXml
{
    static constexpr size_t maxTextBytes = 8 * 1024 * 1024;
    static constexpr int maxDepth = 64;
    static constexpr int maxElements = 4096;
    static constexpr int maxAttributesPerElement = 64;
    static constexpr int maxAttributes = 65536;
    /** Distinct tag and attribute names: each becomes a pooled identifier. */
    static constexpr int maxDistinctNames = 1024;

    /** Parses UTF-8 text (or UTF-16 that starts with its byte-order mark);
        the text ends at the first zero byte or after numBytes. Returns
        nullptr for a refused document, and then, when whyNot is given, puts
        there why, as a phrase that completes "it ...": "is empty", "nests
        elements deeper than 64 levels", "ends before its document does
        (truncated at line 12)". */
    static std::unique_ptr<XmlElement> parseUtf8 (const char* data, size_t numBytes, String* whyNot = nullptr);

    static std::unique_ptr<XmlElement> parseText (const String& text);

    /** nullptr unless the file is a regular file of at most maxTextBytes that
        parses; whyNot as for parseUtf8 ("is a FIFO, not a file", "cannot be
        read: Permission denied", ...). */
    static std::unique_ptr<XmlElement> parseFile (const File& file, String* whyNot = nullptr);

    /** What a listing needs of a document, read without building its tree:
        whether it is one the reader would take, its root tag and the root's
        attributes. Nothing read here enters JUCE's string pool, so listing
        many files with many different names stays linear. */
    struct RootElement
    {
        String tag;
        StringArray attributeNames, attributeValues;

        String getAttribute (const String& name) const
        {
            const auto index = attributeNames.indexOf (name);
            return index >= 0 ? attributeValues[index] : String();
        }
    };

    /** True when parseFile would take the file; root then describes its root element. */
    static bool readRootOfFile (const File& file, RootElement& root, String* whyNot = nullptr);

    /** What a path names, after following links. */
    enum class FileKind
    {
        missing,
        regular,
        folder,
        fifo,
        device,
        socket,
        other
    };

    static FileKind kindOf (const File& file);

    /** "a folder", "a FIFO", ... for a kind other than regular. */
    static String describeKind (FileKind kind);

    /** The tree of a document that came from outside, built here rather than
        by ValueTree::fromXml: JUCE's converter decodes every attribute named
        "base64:NAME" into a block of the size written in its value, so a few
        bytes of text could ask for gigabytes. None of our documents holds
        binary values, so every attribute becomes the text it is, under its
        own name, and a document read and saved again keeps it unchanged. */
    static ValueTree toValueTree (const XmlElement& xml);

    /** Reads JUCE's binary envelope (AudioProcessor::copyXmlToBinary): magic
        "VC2!", a little-endian length, the text. A length beyond the data is
        read up to the data's end; a non-positive one refuses the blob. */
    static std::unique_ptr<XmlElement> readFromBinary (const void* data, int sizeInBytes, String* whyNot = nullptr);

    /** True when file names (after following links) a regular file: not a
        folder, FIFO, socket or device. */
    static bool isRegularFile (const File& file);

    /** Reads a regular file whole when it holds at most maxBytes; never reads
        more than maxBytes + 1 bytes, and never opens what is not a regular
        file (a FIFO would block, a terminal device could become the
        process's own). whyNot, when given, gets why a file was not read. */
    static bool readRegularFile (const File& file, size_t maxBytes, MemoryBlock& result, String* whyNot = nullptr);

    /** Writes xml in JUCE's default text format, creating missing parent
        folders; the target is replaced only by a complete file. */
    static bool writeToFile (const XmlElement& xml, const File& file);

    /** The file a stored path names, or File() when the path is not absolute
        (a relative path would silently resolve against the working folder). */
    static File absoluteFile (const String& path);

    /** Reads an integer property without overflow: fallback when the value is
        missing or not a plain decimal integer; clamped to the int range. */
    static int readInt (const var& value, int fallback);

    /** True when text is a decimal number whose value is finite and fits a float. */
    static bool isFiniteNumber (const String& text);

    /** True when the bytes hold well-formed UTF-8 (no overlong forms, no
        surrogates, nothing above U+10FFFF). */
    static bool isValidUtf8 (const char* data, size_t numBytes) noexcept;

    /** The bytes as UTF-8 that XML can carry: a leading byte-order mark
        dropped, each byte that is not part of a valid UTF-8 sequence taken as
        the Latin-1 character of that value, and characters XML 1.0 forbids
        (control characters other than tab, line feed and carriage return,
        U+FFFE, U+FFFF), written raw or as character references, replaced
        by U+FFFD. */
    static std::string toLenientUtf8 (const char* data, size_t numBytes);
};

} // namespace juce
