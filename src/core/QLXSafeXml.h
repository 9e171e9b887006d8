#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** Reading and writing of the plug-in's XML documents (host state, presets,
    MIDI mappings, Live sets, settings) where the bytes may come from anywhere.

    JUCE's XML reader recurses once per nested element and expands DOCTYPE
    entities (which may even name files), so hostile input could exhaust the
    stack or make it read other files. Everything read here is checked first:
    valid UTF-8, no DOCTYPE, a bounded number of elements that can hold
    children, and a bounded size. Parsing is always done from text, never from
    a File, so no external entity is ever opened.

    Writing goes to a temporary sibling that replaces the target only once it
    is complete, so a failed write never leaves a half-written file.
*/
struct QLXSafeXml
{
    /** None of our documents comes close: a Live set has twelve elements with
        children, every other document fewer. */
    static constexpr int maxElementsWithChildren = 256;
    static constexpr size_t maxTextBytes = 8 * 1024 * 1024;

    /** Parses UTF-8 text; the text ends at the first zero byte or after
        numBytes. Returns nullptr for invalid UTF-8 or a refused document. */
    static std::unique_ptr<XmlElement> parseUtf8 (const char* data, size_t numBytes);

    static std::unique_ptr<XmlElement> parseText (const String& text);

    /** nullptr unless the file exists, is not a folder, fits maxTextBytes and parses. */
    static std::unique_ptr<XmlElement> parseFile (const File& file);

    /** Reads JUCE's binary envelope (AudioProcessor::copyXmlToBinary): magic
        "VC2!", a little-endian length, the text. A length beyond the data is
        read up to the data's end; a non-positive one refuses the blob. */
    static std::unique_ptr<XmlElement> readFromBinary (const void* data, int sizeInBytes);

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

    /** Upper bound of the number of elements JUCE's reader could descend into. */
    static int countElementsThatMayHoldChildren (const char* data, size_t numBytes) noexcept;
};

} // namespace juce
