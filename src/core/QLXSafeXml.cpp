#include "QLXSafeXml.h"

#include "../presets/AtomicFileWriter.h"

#include <expat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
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
    list of siblings: the whole build is linear in the document.

    Without a tree (a listing only asks what the root is), the same limits
    are checked on the same callbacks and only the root element is kept, as
    plain strings. */
class TreeBuilder
{
public:
    explicit TreeBuilder (QLXSafeXml::RootElement* rootOnly = nullptr) :
        rootElement (rootOnly)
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

    /** The tree, or nullptr with the reason in whyNot. Without a tree to
        build, a taken document gives an empty element. */
    std::unique_ptr<XmlElement> parse (const std::string& text, String& whyNot)
    {
        if (parser == nullptr || text.size() > (size_t) std::numeric_limits<int>::max())
        {
            whyNot = "is too large to read";
            return nullptr;
        }

        if (hasTagWithTooManyAttributes (text))
        {
            whyNot = "has an element with more than " + String (QLXSafeXml::maxAttributesPerElement) + " attributes";
            return nullptr;
        }

        const auto status = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE);

        if (refused)
        {
            whyNot = refusal;
            return nullptr;
        }

        if (status != XML_STATUS_OK || ! open.empty())
        {
            whyNot = describeError (text);
            return nullptr;
        }

        if (rootElement != nullptr)
            return std::make_unique<XmlElement> ("root");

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
        static_cast<TreeBuilder*> (userData)->refuse ("has a DOCTYPE declaration, which none of our documents carries");
    }

    String describeError (const std::string& text) const
    {
        const auto code = XML_GetErrorCode (parser);
        const auto line = String ((int64) XML_GetCurrentLineNumber (parser));

        // Where the text simply stops, expat reports the end as the place.
        const auto atEnd = (size_t) jmax ((XML_Index) 0, XML_GetCurrentByteIndex (parser)) >= text.size();

        if (code == XML_ERROR_NO_ELEMENTS && String (text.data(), text.size()).trim().isEmpty())
            return "holds no XML element";

        if (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR
            || code == XML_ERROR_UNCLOSED_CDATA_SECTION || (code != XML_ERROR_NONE && atEnd) || code == XML_ERROR_NONE)
            return "ends before its document does (truncated at line " + line + ")";

        return "is not well-formed XML (" + String (XML_ErrorString (code)) + " at line " + line + ", column "
               + String ((int64) XML_GetCurrentColumnNumber (parser) + 1) + ")";
    }

    void refuse (const String& reason)
    {
        if (! refused)
            refusal = reason;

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

        if ((int) open.size() >= QLXSafeXml::maxDepth)
            return refuse ("nests elements deeper than " + String (QLXSafeXml::maxDepth) + " levels");

        if (++numElements > QLXSafeXml::maxElements)
            return refuse ("holds more than " + String (QLXSafeXml::maxElements) + " elements");

        const auto tooManyNames = "uses more than " + String (QLXSafeXml::maxDistinctNames) + " different names";

        if (! noteName (name))
            return refuse (tooManyNames);

        const bool keepRoot = rootElement != nullptr && numElements == 1;
        auto element = rootElement == nullptr ? std::make_unique<XmlElement> (String::fromUTF8 (name)) : nullptr;

        if (keepRoot)
            rootElement->tag = String::fromUTF8 (name);

        int numOnElement = 0;

        // expat has already refused repeated names, so every attribute is new.
        for (auto** a = attributes; a[0] != nullptr; a += 2)
        {
            if (++numOnElement > QLXSafeXml::maxAttributesPerElement)
                return refuse ("has an element with more than " + String (QLXSafeXml::maxAttributesPerElement) + " attributes");

            if (++numAttributes > QLXSafeXml::maxAttributes)
                return refuse ("holds more than " + String (QLXSafeXml::maxAttributes) + " attributes");

            if (! noteName (a[0]))
                return refuse (tooManyNames);

            if (element != nullptr)
            {
                element->setAttribute (Identifier (String::fromUTF8 (a[0])), String::fromUTF8 (a[1]));
            }
            else if (keepRoot)
            {
                rootElement->attributeNames.add (String::fromUTF8 (a[0]));
                rootElement->attributeValues.add (String::fromUTF8 (a[1]));
            }
        }

        open.push_back ({ std::move (element), {} });
    }

    void end()
    {
        if (refused || open.empty())
            return;

        auto closing = std::move (open.back());
        open.pop_back();

        if (closing.element == nullptr)
            return;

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
    QLXSafeXml::RootElement* rootElement = nullptr;
    std::vector<OpenElement> open;
    std::unique_ptr<XmlElement> root;
    std::unordered_set<std::string> names;
    int numElements = 0, numAttributes = 0;
    bool refused = false;
    String refusal;

    JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
};

/** UTF-16 text with its byte-order mark (what some editors save) as UTF-8;
    an unpaired surrogate becomes U+FFFD. */
std::string utf16ToUtf8 (const uint8* s, size_t numBytes, bool bigEndian)
{
    std::string out;
    out.reserve (numBytes);

    const auto unitAt = [s, bigEndian] (size_t i)
    { return bigEndian ? (uint32) ((s[i] << 8) | s[i + 1]) : (uint32) (s[i] | (s[i + 1] << 8)); };

    for (size_t i = 2; i + 1 < numBytes; i += 2)
    {
        auto c = unitAt (i);

        if (c >= 0xd800 && c <= 0xdbff && i + 3 < numBytes && unitAt (i + 2) >= 0xdc00 && unitAt (i + 2) <= 0xdfff)
        {
            c = 0x10000 + ((c - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00);
            i += 2;
        }
        else if (c >= 0xd800 && c <= 0xdfff)
        {
            c = replacementCharacter;
        }

        appendUtf8 (out, c);
    }

    return out;
}

/** Parses with a reason, with or without building the tree. */
std::unique_ptr<XmlElement> parseBytes (const char* data, size_t numBytes, QLXSafeXml::RootElement* rootOnly, String& whyNot)
{
    if (data == nullptr || numBytes == 0)
    {
        whyNot = "is empty";
        return nullptr;
    }

    const auto tooLarge = "is larger than " + File::descriptionOfSizeInBytes ((int64) QLXSafeXml::maxTextBytes);
    const auto* s = reinterpret_cast<const uint8*> (data);
    std::string converted;

    if (numBytes >= 2 && ((s[0] == 0xff && s[1] == 0xfe) || (s[0] == 0xfe && s[1] == 0xff)))
    {
        if (numBytes > 2 * QLXSafeXml::maxTextBytes)
        {
            whyNot = tooLarge;
            return nullptr;
        }

        converted = utf16ToUtf8 (s, numBytes, s[0] == 0xfe);
        data = converted.data();
        numBytes = converted.size();
    }

    // The text ends at a zero byte, as a C string would: the host's envelope
    // ends with one.
    size_t zeroAt = numBytes;

    for (size_t i = 0; i < numBytes; ++i)
    {
        if (data[i] == 0)
        {
            zeroAt = i;
            break;
        }
    }

    if (zeroAt == 0)
    {
        whyNot = "starts with a NUL byte: it is not UTF-8 or UTF-16 text";
        return nullptr;
    }

    if (zeroAt > QLXSafeXml::maxTextBytes)
    {
        whyNot = tooLarge;
        return nullptr;
    }

    auto result = TreeBuilder (rootOnly).parse (QLXSafeXml::toLenientUtf8 (data, zeroAt), whyNot);

    if (result == nullptr && zeroAt < numBytes)
    {
        const auto utf16 = (zeroAt == 1 && numBytes > 2) || (zeroAt + 1 < numBytes && data[zeroAt + 1] != 0 && zeroAt % 2 == 1);
        whyNot = "holds a NUL byte at byte " + String ((int64) zeroAt + 1)
                 + (utf16 ? " (UTF-16 text without a byte-order mark?)" : String()) + " and " + whyNot;
    }

    return result;
}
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

std::unique_ptr<XmlElement> QLXSafeXml::parseUtf8 (const char* data, size_t numBytes, String* whyNot)
{
    String reason;
    auto xml = parseBytes (data, numBytes, nullptr, reason);

    if (whyNot != nullptr)
        *whyNot = xml == nullptr ? reason : String();

    return xml;
}

std::unique_ptr<XmlElement> QLXSafeXml::parseText (const String& text)
{
    return parseUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

QLXSafeXml::FileKind QLXSafeXml::kindOf (const File& file)
{
    if (file == File())
        return FileKind::missing;

#if JUCE_WINDOWS
    return file.isDirectory() ? FileKind::folder : (file.existsAsFile() ? FileKind::regular : FileKind::missing);
#else
    // Checked on the mode's type field as a whole: a socket's type shares a
    // bit with a folder's, and a test of that bit alone calls it a folder.
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return FileKind::missing;

    if (S_ISREG (info.st_mode))
        return FileKind::regular;

    if (S_ISDIR (info.st_mode))
        return FileKind::folder;

    if (S_ISFIFO (info.st_mode))
        return FileKind::fifo;

    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return FileKind::device;

    if (S_ISSOCK (info.st_mode))
        return FileKind::socket;

    return FileKind::other;
#endif
}

String QLXSafeXml::describeKind (FileKind kind)
{
    switch (kind)
    {
        case FileKind::missing:
            return "nothing (no such file)";
        case FileKind::regular:
            return "a file";
        case FileKind::folder:
            return "a folder";
        case FileKind::fifo:
            return "a FIFO";
        case FileKind::device:
            return "a device";
        case FileKind::socket:
            return "a socket";
        case FileKind::other:
            break;
    }

    return "not a regular file";
}

bool QLXSafeXml::isRegularFile (const File& file)
{
    return kindOf (file) == FileKind::regular;
}

bool QLXSafeXml::readRegularFile (const File& file, size_t maxBytes, MemoryBlock& result, String* whyNot)
{
    result.reset();
    String reason;

    const auto fail = [&] (const String& why)
    {
        result.reset();

        if (whyNot != nullptr)
            *whyNot = why;

        return false;
    };

    if (whyNot != nullptr)
        whyNot->clear();

    // The kind is checked before anything is opened: opening a FIFO or a
    // device is already an action (a link to a terminal multiplexer creates
    // a terminal each time).
    if (const auto kind = kindOf (file); kind == FileKind::missing)
        return fail (file == File() ? "is not a file" : "does not exist");
    else if (kind != FileKind::regular)
        return fail ("is " + describeKind (kind) + ", not a file");

    const auto tooLarge = [&] (uint64 size)
    {
        return fail ("is larger than " + File::descriptionOfSizeInBytes ((int64) maxBytes) + " ("
                     + String (size) + " bytes)");
    };

#if JUCE_WINDOWS
    FileInputStream in (file);

    if (! in.openedOk())
        return fail ("cannot be read: " + in.getStatus().getErrorMessage());

    const auto numRead = in.readIntoMemoryBlock (result, (ssize_t) maxBytes + 1);
    return numRead <= maxBytes ? true : tooLarge ((uint64) in.getTotalLength());
#else
    struct stat before;

    if (::stat (file.getFullPathName().toRawUTF8(), &before) != 0)
        return fail ("cannot be read: " + String (::strerror (errno)));

    // Should the file be swapped for something else in between, the open
    // still neither blocks nor takes a terminal, and the check below sees it.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return fail ("cannot be read: " + String (::strerror (errno)));

    struct stat info;
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_dev == before.st_dev && info.st_ino == before.st_ino
              && info.st_size >= 0;

    if (! ok)
        reason = "changed while it was being opened";
    else if ((uint64) info.st_size > maxBytes)
    {
        ::close (fd);
        return tooLarge ((uint64) info.st_size);
    }

    size_t total = 0;

    if (ok)
    {
        // Read to the end but never past the limit: the file may grow meanwhile.
        result.setSize ((size_t) info.st_size + 1, false);

        while (total <= maxBytes)
        {
            if (total == result.getSize())
                result.setSize (jmin (maxBytes + 1, total * 2 + 1), false);

            const auto n = ::read (fd, static_cast<char*> (result.getData()) + total, result.getSize() - total);

            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
            {
                ok = false;
                reason = "cannot be read: " + String (::strerror (errno));
                break;
            }

            if (n == 0)
                break;

            total += (size_t) n;
        }
    }

    ::close (fd);

    if (! ok)
        return fail (reason);

    if (total > maxBytes)
        return tooLarge ((uint64) total);

    result.setSize (total, false);
    return true;
#endif
}

std::unique_ptr<XmlElement> QLXSafeXml::parseFile (const File& file, String* whyNot)
{
    MemoryBlock bytes;

    if (! readRegularFile (file, maxTextBytes, bytes, whyNot))
        return nullptr;

    return parseUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize(), whyNot);
}

bool QLXSafeXml::readRootOfFile (const File& file, RootElement& root, String* whyNot)
{
    root = {};
    MemoryBlock bytes;

    if (! readRegularFile (file, maxTextBytes, bytes, whyNot))
        return false;

    String reason;

    if (parseBytes (static_cast<const char*> (bytes.getData()), bytes.getSize(), &root, reason) != nullptr)
        return true;

    root = {};

    if (whyNot != nullptr)
        *whyNot = reason;

    return false;
}

std::unique_ptr<XmlElement> QLXSafeXml::readFromBinary (const void* data, int sizeInBytes, String* whyNot)
{
    const auto fail = [whyNot] (const char* why)
    {
        if (whyNot != nullptr)
            *whyNot = why;

        return nullptr;
    };

    if (data == nullptr || sizeInBytes <= 8)
        return fail ("is too short to hold a document");

    const auto* bytes = static_cast<const uint8*> (data);
    const auto readLittleEndian = [bytes] (int offset)
    {
        return (uint32) bytes[offset] | ((uint32) bytes[offset + 1] << 8) | ((uint32) bytes[offset + 2] << 16)
               | ((uint32) bytes[offset + 3] << 24);
    };

    if (readLittleEndian (0) != envelopeMagic)
        return fail ("does not start with the state's signature");

    // Read as a signed 32-bit length, as JUCE's own reader does: a length with
    // the top bit set is not positive and refuses the blob.
    const auto length = (int64) (int32) readLittleEndian (4);

    if (length <= 0)
        return fail ("gives a length that is not positive");

    const auto available = (int64) sizeInBytes - 8;
    return parseUtf8 (reinterpret_cast<const char*> (bytes + 8), (size_t) jmin (length, available), whyNot);
}

ValueTree QLXSafeXml::toValueTree (const XmlElement& xml)
{
    if (xml.isTextElement())
        return {};

    // Built without recursion: each element's children are appended as they
    // are met, from an explicit list of pending elements.
    struct Pending
    {
        const XmlElement* element;
        ValueTree parent;
    };

    ValueTree root;
    std::vector<Pending> pending { { &xml, {} } };

    while (! pending.empty())
    {
        auto [element, parent] = pending.back();
        pending.pop_back();

        ValueTree tree (element->getTagName());

        for (int i = 0; i < element->getNumAttributes(); ++i)
            tree.setProperty (element->getAttributeName (i), element->getAttributeValue (i), nullptr);

        if (parent.isValid())
            parent.appendChild (tree, nullptr);
        else
            root = tree;

        // Pushed last child first, so the children are appended in document order.
        std::vector<const XmlElement*> children;

        for (const auto* child : element->getChildIterator())
            if (! child->isTextElement())
                children.push_back (child);

        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back ({ *it, tree });
    }

    return root;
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

        int exponentDigits = 0, significantExponentDigits = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
        {
            if (*p != '0' || significantExponentDigits > 0)
                ++significantExponentDigits;

            ++exponentDigits;
        }

        // JUCE's number reader (which the parameter tree uses on this text
        // too) adds up the exponent in an int, and overflows past nine
        // digits. An exponent of five digits or more is far outside a float
        // in any case: 0 or infinite, never a value of ours.
        if (exponentDigits == 0 || significantExponentDigits > 4)
            return false;
    }

    if (! p.isEmpty())
        return false;

    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
}

} // namespace juce
