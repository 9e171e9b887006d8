#include "QLXSafeXml.h"

#include "../presets/AtomicFileWriter.h"

#include <cmath>
#include <limits>

namespace juce
{

namespace
{
constexpr uint32 envelopeMagic = 0x21324356;

bool isAsciiIdentifierChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool isAsciiSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Follows the reader's own tokens through an opening tag; true only when the
// tag certainly ends in "/>". Anything unusual (comments, entities, unquoted
// values, non-ASCII names) answers false, which only makes the count larger.
bool tagIsCertainlySelfClosing (const char* s, size_t n, size_t p) noexcept
{
    while (p < n && isAsciiIdentifierChar (s[p]))
        ++p;

    for (;;)
    {
        while (p < n && isAsciiSpace (s[p]))
            ++p;

        if (p >= n)
            return false;

        if (s[p] == '/')
            return p + 1 < n && s[p + 1] == '>';

        if (! isAsciiIdentifierChar (s[p]))
            return false;

        while (p < n && isAsciiIdentifierChar (s[p]))
            ++p;

        while (p < n && isAsciiSpace (s[p]))
            ++p;

        if (p >= n || s[p] != '=')
            return false;

        ++p;

        while (p < n && isAsciiSpace (s[p]))
            ++p;

        if (p >= n || (s[p] != '"' && s[p] != '\''))
            return false;

        const auto quote = s[p++];

        while (p < n && s[p] != quote)
        {
            if (s[p] == '&' || s[p] == 0)
                return false;

            ++p;
        }

        if (p >= n)
            return false;

        ++p;
    }
}

bool containsDoctype (const char* s, size_t n) noexcept
{
    static constexpr char doctype[] = "<!doctype";
    constexpr size_t length = sizeof (doctype) - 1;

    for (size_t i = 0; i + length <= n; ++i)
    {
        size_t k = 0;

        while (k < length && CharacterFunctions::toLowerCase ((juce_wchar) (unsigned char) s[i + k]) == (juce_wchar) doctype[k])
            ++k;

        if (k == length)
            return true;
    }

    return false;
}

std::unique_ptr<XmlElement> parseCheckedUtf8 (const char* data, size_t numBytes, const String& text)
{
    if (containsDoctype (data, numBytes))
        return nullptr;

    if (QLXSafeXml::countElementsThatMayHoldChildren (data, numBytes) > QLXSafeXml::maxElementsWithChildren)
        return nullptr;

    XmlDocument document (text);
    return document.getDocumentElement();
}
} // namespace

bool QLXSafeXml::isValidUtf8 (const char* data, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const uint8*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = s[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint32 codePoint = 0, minimum = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1fu;
            minimum = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0fu;
            minimum = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07u;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }

        if (numBytes - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = s[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

int QLXSafeXml::countElementsThatMayHoldChildren (const char* s, size_t n) noexcept
{
    int count = 0;

    for (size_t i = 0; i < n; ++i)
    {
        if (s[i] != '<')
            continue;

        // Closing tags, comments, CDATA and processing instructions never
        // make the reader descend.
        if (i + 1 < n && (s[i + 1] == '/' || s[i + 1] == '!' || s[i + 1] == '?'))
            continue;

        if (i + 1 < n && isAsciiIdentifierChar (s[i + 1]) && tagIsCertainlySelfClosing (s, n, i + 1))
            continue;

        ++count;
    }

    return count;
}

std::unique_ptr<XmlElement> QLXSafeXml::parseUtf8 (const char* data, size_t numBytes)
{
    if (data == nullptr)
        return nullptr;

    // The text ends at a zero byte, as a C string would.
    for (size_t i = 0; i < numBytes; ++i)
    {
        if (data[i] == 0)
        {
            numBytes = i;
            break;
        }
    }

    if (numBytes == 0 || numBytes > maxTextBytes || ! isValidUtf8 (data, numBytes))
        return nullptr;

    return parseCheckedUtf8 (data, numBytes, String::fromUTF8 (data, (int) numBytes));
}

std::unique_ptr<XmlElement> QLXSafeXml::parseText (const String& text)
{
    const auto* utf8 = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();

    if (numBytes == 0 || numBytes > maxTextBytes)
        return nullptr;

    return parseCheckedUtf8 (utf8, numBytes, text);
}

std::unique_ptr<XmlElement> QLXSafeXml::parseFile (const File& file)
{
    if (file == File() || ! file.existsAsFile())
        return nullptr;

    if (file.getSize() > (int64) maxTextBytes)
        return nullptr;

    MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return nullptr;

    return parseUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

std::unique_ptr<XmlElement> QLXSafeXml::readFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const uint8*> (data);
    const auto readLittleEndian = [bytes] (int offset)
    {
        return (uint32) bytes[offset] | ((uint32) bytes[offset + 1] << 8) | ((uint32) bytes[offset + 2] << 16)
               | ((uint32) bytes[offset + 3] << 24);
    };

    if (readLittleEndian (0) != envelopeMagic)
        return nullptr;

    // Read as a signed 32-bit length, as JUCE's own reader does: a length with
    // the top bit set is not positive and refuses the blob.
    const auto length = (int64) (int32) readLittleEndian (4);

    if (length <= 0)
        return nullptr;

    const auto available = (int64) sizeInBytes - 8;
    return parseUtf8 (reinterpret_cast<const char*> (bytes + 8), (size_t) jmin (length, available));
}

bool QLXSafeXml::writeToFile (const XmlElement& xml, const File& file)
{
    return AtomicFileWriter::writeXml (xml, file);
}

File QLXSafeXml::absoluteFile (const String& path)
{
    if (path.isEmpty() || ! File::isAbsolutePath (path))
        return {};

    return File (path);
}

int QLXSafeXml::readInt (const var& value, int fallback)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (int) jlimit ((int64) std::numeric_limits<int>::min(), (int64) std::numeric_limits<int>::max(), (int64) value);

    const auto text = value.toString().trim();
    auto p = text.getCharPointer();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    if (p.isEmpty())
        return fallback;

    int64 magnitude = 0;

    for (; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < '0' || c > '9')
            return fallback;

        magnitude = jmin ((int64) std::numeric_limits<int>::max() + 1, magnitude * 10 + (c - '0'));
    }

    const auto result = negative ? -magnitude : magnitude;
    return (int) jlimit ((int64) std::numeric_limits<int>::min(), (int64) std::numeric_limits<int>::max(), result);
}

bool QLXSafeXml::isFiniteNumber (const String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        ++digits;

    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p)
            ++digits;

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        int exponentDigits = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            ++exponentDigits;

        if (exponentDigits == 0)
            return false;
    }

    if (! p.isEmpty())
        return false;

    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
}

} // namespace juce
