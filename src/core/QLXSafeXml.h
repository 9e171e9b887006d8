#pragma once

#include <juce_core/juce_core.h>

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

    /** Parses UTF-8 text; the text ends at the first zero byte or after
        numBytes. Returns nullptr for a refused document. */
    static std::unique_ptr<XmlElement> parseUtf8 (const char* data, size_t numBytes);

    static std::unique_ptr<XmlElement> parseText (const String& text);

    /** nullptr unless the file is a regular file of at most maxTextBytes that parses. */
    static std::unique_ptr<XmlElement> parseFile (const File& file);

    /** Reads JUCE's binary envelope (AudioProcessor::copyXmlToBinary): magic
        "VC2!", a little-endian length, the text. A length beyond the data is
        read up to the data's end; a non-positive one refuses the blob. */
    static std::unique_ptr<XmlElement> readFromBinary (const void* data, int sizeInBytes);

    /** True when file names (after following links) a regular file: not a
        folder, FIFO, socket or device. */
    static bool isRegularFile (const File& file);

    /** Reads a regular file whole when it holds at most maxBytes; never reads
        more than maxBytes + 1 bytes and never blocks on a FIFO. */
    static bool readRegularFile (const File& file, size_t maxBytes, MemoryBlock& result);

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
