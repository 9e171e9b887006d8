#include "QLXSafeXml.h"

#include "../presets/AtomicFileWriter.h"

#include <expat.h>

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace juce
{

namespace
{
constexpr uint32 envelopeMagic = 0x21324356;
constexpr uint32 replacementCharacter = 0xfffd;

bool isXmlCharacter (uint32 c) noexcept
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0a || c == 0x0d;

    return (c < 0xd800 || (c > 0xdfff && c < 0xfffe)) || (c >= 0x10000 && c <= 0x10ffff);
}

void appendUtf8 (std::string& out, uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

/** Length of the valid UTF-8 sequence starting at s[i] and its code point;
    0 when the bytes there are not one. */
size_t decodeUtf8 (const uint8* s, size_t n, size_t i, uint32& codePoint) noexcept
{
    const auto lead = s[i];

    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    size_t extra = 0;
    uint32 minimum = 0;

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
        return 0;
    }

    if (n - i <= extra)
        return 0;

    for (size_t k = 1; k <= extra; ++k)
    {
        const auto next = s[i + k];

        if ((next & 0xc0) != 0x80)
            return 0;

        codePoint = (codePoint << 6) | (next & 0x3fu);
    }

    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;

    return extra + 1;
}

/** For "&#...;" at s[i]: the reference's length, and whether the character
    it names is one XML can carry. 0 when it is not a complete reference. */
size_t characterReferenceLength (const char* s, size_t n, size_t i, bool& carriable) noexcept
{
    size_t p = i + 2;
    const bool hex = p < n && s[p] == 'x';
    p += hex ? 1 : 0;

    uint64 value = 0;
    size_t digits = 0;

    for (; p < n && digits < 12; ++p, ++digits)
    {
        const auto c = s[p];
        int digit = -1;

        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;

        if (digit < 0)
            break;

        value = value * (hex ? 16u : 10u) + (uint64) digit;
    }

    if (digits == 0 || p >= n || s[p] != ';')
        return 0;

    carriable = value <= 0x10ffff && isXmlCharacter ((uint32) value);
    return p + 1 - i;
}

/** True when some start tag holds more attributes than one element may.
    expat hands over a start tag only once it has read all of it, and it
    slows down on hundreds of thousands of attributes in one tag, so this
    is checked first. In a well-formed start tag every "=" outside the
    quoted values begins an attribute; comments, CDATA sections and
    processing instructions are skipped. */
bool hasTagWithTooManyAttributes (const std::string& text) noexcept
{
    const auto skipPast = [&text] (size_t from, const char* end)
    {
        const auto found = text.find (end, from);
        return found == std::string::npos ? text.size() : found + std::char_traits<char>::length (end);
    };

    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (text.compare (i, 4, "<!--") == 0)
        {
            i = skipPast (i + 4, "-->");
        }
        else if (text.compare (i, 9, "<![CDATA[") == 0)
        {
            i = skipPast (i + 9, "]]>");
        }
        else if (text.compare (i, 2, "<?") == 0)
        {
            i = skipPast (i + 2, "?>");
        }
        else
        {
            int numAttributes = 0;
            char quote = 0;

            for (++i; i < text.size(); ++i)
            {
                const auto c = text[i];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '=')
                {
                    if (++numAttributes > QLXSafeXml::maxAttributesPerElement)
                        return true;
                }
                else if (c == '>' || c == '<')
                {
                    break;
                }
            }
        }
    }

    return false;
}

/** Builds the XmlElement tree from expat's callbacks. Children are collected
    per open element and attached when it closes, so that no step walks a
    list of siblings: the whole build is linear in the document. */
class TreeBuilder
{
public:
    TreeBuilder()
    {
        // The encoding named here overrides any declaration in the document:
        // the text has already been made UTF-8.
        parser = XML_ParserCreate ("UTF-8");

        if (parser != nullptr)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);
            XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        }
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<XmlElement> parse (const std::string& text)
    {
        if (parser == nullptr || text.size() > (size_t) std::numeric_limits<int>::max() || hasTagWithTooManyAttributes (text))
            return nullptr;

        const auto status = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE);

        if (status != XML_STATUS_OK || refused || ! open.empty())
            return nullptr;

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<XmlElement> element;
        std::vector<std::unique_ptr<XmlElement>> children;
    };

    static void startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (userData)->start (name, attributes);
    }

    static void endElement (void* userData, const XML_Char*)
    {
        static_cast<TreeBuilder*> (userData)->end();
    }

    static void startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (userData)->refuse();
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool noteName (const char* name)
    {
        if (names.size() >= (size_t) QLXSafeXml::maxDistinctNames && names.find (name) == names.end())
            return false;

        names.emplace (name);
        return true;
    }

    void start (const char* name, const char** attributes)
    {
        if (refused)
            return;

        if ((int) open.size() >= QLXSafeXml::maxDepth || ++numElements > QLXSafeXml::maxElements || ! noteName (name))
            return refuse();

        auto element = std::make_unique<XmlElement> (String::fromUTF8 (name));
        int numOnElement = 0;

        // expat has already refused repeated names, so every attribute is new.
        for (auto** a = attributes; a[0] != nullptr; a += 2)
        {
            if (++numOnElement > QLXSafeXml::maxAttributesPerElement || ++numAttributes > QLXSafeXml::maxAttributes
                || ! noteName (a[0]))
                return refuse();

            element->setAttribute (Identifier (String::fromUTF8 (a[0])), String::fromUTF8 (a[1]));
        }

        open.push_back ({ std::move (element), {} });
    }

    void end()
    {
        if (refused || open.empty())
            return;

        auto closing = std::move (open.back());
        open.pop_back();

        // Prepending from the last child keeps document order in constant
        // time per child.
        for (auto it = closing.children.rbegin(); it != closing.children.rend(); ++it)
            closing.element->prependChildElement (it->release());

        if (open.empty())
            root = std::move (closing.element);
        else
            open.back().children.push_back (std::move (closing.element));
    }

    XML_Parser parser = nullptr;
    std::vector<OpenElement> open;
    std::unique_ptr<XmlElement> root;
    std::unordered_set<std::string> names;
    int numElements = 0, numAttributes = 0;
    bool refused = false;

    JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
};
} // namespace

bool QLXSafeXml::isValidUtf8 (const char* data, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const uint8*> (data);

    for (size_t i = 0; i < numBytes;)
    {
        uint32 codePoint = 0;
        const auto length = decodeUtf8 (s, numBytes, i, codePoint);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

std::string QLXSafeXml::toLenientUtf8 (const char* data, size_t numBytes)
{
    const auto* s = reinterpret_cast<const uint8*> (data);
    size_t i = 0;

    if (numBytes >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
        i = 3;

    std::string out;
    out.reserve (numBytes - i);

    while (i < numBytes)
    {
        if (s[i] == '&' && i + 1 < numBytes && s[i + 1] == '#')
        {
            bool carriable = true;

            if (const auto length = characterReferenceLength (data, numBytes, i, carriable); length > 0)
            {
                if (carriable)
                    out.append (data + i, length);
                else
                    out += "&#xFFFD;";

                i += length;
                continue;
            }
        }

        uint32 codePoint = 0;
        auto length = decodeUtf8 (s, numBytes, i, codePoint);

        if (length == 0)
        {
            codePoint = s[i]; // Latin-1
            length = 1;
        }

        appendUtf8 (out, isXmlCharacter (codePoint) ? codePoint : replacementCharacter);
        i += length;
    }

    return out;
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

    if (numBytes == 0 || numBytes > maxTextBytes)
        return nullptr;

    return TreeBuilder().parse (toLenientUtf8 (data, numBytes));
}

std::unique_ptr<XmlElement> QLXSafeXml::parseText (const String& text)
{
    return parseUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool QLXSafeXml::isRegularFile (const File& file)
{
    if (file == File())
        return false;

#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

bool QLXSafeXml::readRegularFile (const File& file, size_t maxBytes, MemoryBlock& result)
{
    result.reset();

    if (file == File())
        return false;

#if JUCE_WINDOWS
    if (! file.existsAsFile())
        return false;

    FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto numRead = in.readIntoMemoryBlock (result, (ssize_t) maxBytes + 1);
    return numRead <= maxBytes;
#else
    // Opened without blocking, so a FIFO without a writer cannot hold us up;
    // the kind is then checked on what was actually opened.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info;
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0 && (uint64) info.st_size <= maxBytes;

    if (ok)
    {
        // Read to the end but never past the limit: the file may grow meanwhile.
        result.setSize ((size_t) info.st_size + 1, false);
        size_t total = 0;

        while (total <= maxBytes)
        {
            if (total == result.getSize())
                result.setSize (jmin (maxBytes + 1, total * 2 + 1), false);

            const auto n = ::read (fd, static_cast<char*> (result.getData()) + total, result.getSize() - total);

            if (n < 0)
            {
                ok = false;
                break;
            }

            if (n == 0)
                break;

            total += (size_t) n;
        }

        ok = ok && total <= maxBytes;
        result.setSize (ok ? total : 0, false);
    }

    ::close (fd);
    return ok;
#endif
}

std::unique_ptr<XmlElement> QLXSafeXml::parseFile (const File& file)
{
    MemoryBlock bytes;

    if (! readRegularFile (file, maxTextBytes, bytes))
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
