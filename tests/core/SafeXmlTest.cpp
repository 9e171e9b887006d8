/*
 * Feeds an XML reader and writer with well-formed, malformed and oversized documents and checks
 * which are accepted. A refusal is a null result, and the reader can also give the reason in a
 * string. Large documents are built in memory from the reader's own limit constants, so the cases
 * move along when a limit changes. Integer and number conversion is checked apart from parsing,
 * and the file tests work in a temporary folder.
 */
#include "core/QLXSafeXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using juce::QLXSafeXml;

TEST (SafeXml, Utf8Validation)
{
    // The bytes are spelled as escapes, so they do not depend on how the source file is encoded.
    // An overlong form puts a character into more bytes than it needs: c0 af carries the bits
    // 101111, which is 0x2f or '/'. In the same way ed a0 80 gives U+D800, a surrogate, and f4 90
    // 80 80 gives U+110000, one past the last code point.
    const std::vector<std::pair<std::string, bool>> cases {
        { "plain ascii", true },
        { "caf\xc3\xa9", true }, // é
        { "\xe2\x82\xac", true }, // €
        { "\xf0\x9f\x8e\xb5", true }, // U+1F3B5
        { "\xc3", false }, // lead byte at the end
        { "\xc3(", false }, // lead byte without continuation
        { "\x80", false }, // stray continuation
        { "\xc0\xaf", false }, // overlong '/'
        { "\xe0\x80\xaf", false }, // overlong '/'
        { "\xed\xa0\x80", false }, // surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", false }, // five-byte form
        { "\xff", false },
    };

    for (const auto& [text, valid] : cases)
        EXPECT_EQ (QLXSafeXml::isValidUtf8 (text.data(), text.size()), valid) << text;
}

TEST (SafeXml, RefusesWhatJuceReaderWouldHangOnOrThatIsNotWellFormed)
{
    // Each of these either never returned from JUCE's own reader or is not
    // XML; every one must come back at once as a refusal.
    const std::vector<std::string> refused {
        "<v><?"
        "?>e",
        "<torvanis_ravlok><?"
        "?>e</torvanis_ravlok>",
        "<a><?",
        "<a x=\"1\" x=\"2\"/>", // a repeated attribute
        "<a x=1/>", // an unquoted value
        "<a>&undefined;</a>",
        "<a/><b/>", // two roots
        "<a",
        "<",
        "text only",
    };

    for (const auto& text : refused)
        EXPECT_EQ (QLXSafeXml::parseUtf8 (text.data(), text.size()), nullptr) << text;
}

TEST (SafeXml, ReadsCommentsProcessingInstructionsEntitiesAndCdataOfWellFormedDocuments)
{
    // The declaration names ISO-8859-1 while the text goes to a UTF-8 reader. The bytes are all
    // ASCII, so both readings agree, and the declaration alone must not lead to a refusal.
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c --><a x=\"&quot;&amp;&#65;&#x42;\">"
                             "<?pi data?><b y=\"1\"/>text<![CDATA[<c/>]]><c/></a>";
    const auto xml = QLXSafeXml::parseUtf8 (text.data(), text.size());

    ASSERT_NE (xml, nullptr);
    // &#65; is decimal for 'A' and &#x42; is hexadecimal 66, 'B'.
    EXPECT_EQ (xml->getStringAttribute ("x"), "\"&AB");
    // The <c/> inside CDATA is text, so the two children are b and the c after it.
    ASSERT_EQ (xml->getNumChildElements(), 2); // text is not kept
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "b");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "c");
}

TEST (SafeXml, LimitsDepthElementsAttributesAndNames)
{
    // Opens the elements inside one another: nested (2) gives <a><a></a></a>.
    const auto nested = [] (int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return text;
    };

    // The root counts as an element as well, so count children make count + 1 elements. That is
    // why the case at the limit asks for maxElements - 1.
    const auto siblings = [] (int count, const std::function<std::string (int)>& element)
    {
        std::string text = "<r>";

        for (int i = 0; i < count; ++i)
            text += element (i);

        return text + "</r>";
    };

    // The names start again after maxDistinctNames. The case at the limit has to parse, so
    // maxAttributesPerElement must not be larger than that: a name that came round within one
    // element would be refused as a repeated attribute.
    const auto attributes = [] (int count)
    {
        std::string text = "<a";

        for (int i = 0; i < count; ++i)
            text += " n" + std::to_string (i % QLXSafeXml::maxDistinctNames) + "=\"\"";

        return text + "/>";
    };

    // Twice as many equals signs as an element may have attributes. A reader that counted the
    // signs instead of the attributes would refuse the document that uses this.
    const std::string manyEquals ((size_t) QLXSafeXml::maxAttributesPerElement * 2, '=');
    const auto plain = [] (int)
    { return std::string ("<e/>"); };
    // Gives each element a name of its own. With the root's r there are count + 1 names, hence the
    // - 1 in the case at the limit.
    const auto named = [] (int i)
    { return "<e" + std::to_string (i) + "/>"; };
    const int attributesPerSibling = 32;
    // Each sibling repeats the same 32 attribute names, so the total for the document grows while
    // the distinct names stay at 34: these, e and r.
    const auto withAttributes = [] (int)
    {
        std::string text = "<e";

        for (int a = 0; a < attributesPerSibling; ++a)
            text += " a" + std::to_string (a) + "=\"\"";

        return text + "/>";
    };

    // The cases at a limit and just beyond it come in pairs, so a limit that is off by one fails
    // one of the two. For the whole document, maxAttributes / 32 siblings stay within the limit,
    // and one more adds 32 attributes and passes it.
    const std::vector<std::tuple<std::string, std::string, bool>> cases {
        { "depth at the limit", nested (QLXSafeXml::maxDepth), true },
        { "depth beyond the limit", nested (QLXSafeXml::maxDepth + 1), false },
        { "deep beyond any reason", nested (100000), false },
        { "elements at the limit", siblings (QLXSafeXml::maxElements - 1, plain), true },
        { "elements beyond the limit", siblings (QLXSafeXml::maxElements, plain), false },
        { "attributes at the limit", attributes (QLXSafeXml::maxAttributesPerElement), true },
        { "attributes beyond the limit", attributes (QLXSafeXml::maxAttributesPerElement + 1), false },
        { "equals signs in values, comments, CDATA and instructions",
          "<a x=\"" + manyEquals + "\" y='" + manyEquals + "'><!-- " + manyEquals + " --><?pi " + manyEquals + "?><![CDATA["
              + manyEquals + "]]></a>",
          true },
        { "names at the limit", siblings (QLXSafeXml::maxDistinctNames - 1, named), true },
        { "names beyond the limit", siblings (QLXSafeXml::maxDistinctNames, named), false },
        { "attributes in the document at the limit", siblings (QLXSafeXml::maxAttributes / attributesPerSibling, withAttributes), true },
        { "attributes in the document beyond the limit", siblings (QLXSafeXml::maxAttributes / attributesPerSibling + 1, withAttributes), false },
    };

    for (const auto& [what, text, accepted] : cases)
        EXPECT_EQ (QLXSafeXml::parseUtf8 (text.data(), text.size()) != nullptr, accepted) << what;
}

TEST (SafeXml, ReadsBackEveryDocumentJuceWritesUnchanged)
{
    juce::XmlElement xml ("torvanis_ravlok");
    xml.setAttribute ("type", "factory");
    auto* child = xml.createNewChildElement ("PARAM");
    child->setAttribute ("id", "paramHeat");
    child->setAttribute ("value", 12.5);
    auto* paths = xml.createNewChildElement ("PARAM");
    paths->setAttribute ("id", "additional_data");
    // Holds the characters that need escaping, white space that a reader turns into plain spaces
    // unless it is escaped, and UTF-8 sequences of two, three and four bytes.
    paths->setAttribute ("preset_path", juce::String::fromUTF8 ("/Users/\xc3\xa9l\xc3\xa8ve/<&>\"'\t\n\r/\xe2\x82\xac\xf0\x9f\x8e\xb5.torvanis"));
    // 400 characters with a space at the end, which must be neither wrapped nor trimmed.
    paths->setAttribute ("long", juce::String::repeatedString ("abc ", 100));

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = xml.toString (format);
        const auto parsed = QLXSafeXml::parseText (text);
        ASSERT_NE (parsed, nullptr) << text;
        // False makes the order of the attributes count in the comparison.
        EXPECT_TRUE (parsed->isEquivalentTo (&xml, false)) << text;
        EXPECT_EQ (parsed->toString (format), text);
    }
}

TEST (SafeXml, ReadsIntegersWithoutOverflow)
{
    // The fallback is -99, which none of the valid texts gives, so it cannot pass for a parsed
    // number. Values out of range are clamped to the nearest int. A text with anything left over
    // is refused whole: "12abc" gives the fallback and not 12.
    const std::vector<std::pair<juce::var, int>> cases {
        { juce::var ("12"), 12 },
        { juce::var (" -7 "), -7 },
        { juce::var ("+3"), 3 },
        { juce::var ("2147483647"), 2147483647 },
        { juce::var ("-2147483648"), std::numeric_limits<int>::min() },
        { juce::var ("99999999999999999999"), std::numeric_limits<int>::max() },
        { juce::var ("-99999999999999999999"), std::numeric_limits<int>::min() },
        { juce::var ("12abc"), -99 },
        { juce::var ("abc"), -99 },
        { juce::var (""), -99 },
        { juce::var ("-"), -99 },
        { juce::var(), -99 },
        { juce::var (5), 5 },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (QLXSafeXml::readInt (value, -99), expected) << value.toString();
}

TEST (SafeXml, FiniteNumbers)
{
    // Too small is fine, since 7e-999 merely comes close to zero, but too large is not. 1e39 is
    // refused although a double could hold it, as a float ends near 3.4e38. Leading zeros in an
    // exponent do not count towards its size.
    for (const auto* good : { "0", "-20.0", "37.5", "1e-05", "+4", ".5", "3.", "1E3", "1e-0000000000045", "7e-999" })
        EXPECT_TRUE (QLXSafeXml::isFiniteNumber (good)) << good;

    // Found by fuzzing: an exponent of more than nine digits overflowed the
    // int JUCE's reader adds it up in.
    for (const auto* bad : { "", "nan", "inf", "-inf", "1e999", "1e39", "12abc", "0x10", "1e", "--1", ".",
                             "7.03333333e-33333333333333", "1e+99999999999", "1e-10000" })
        EXPECT_FALSE (QLXSafeXml::isFiniteNumber (bad)) << bad;
}

TEST (SafeXml, WritesCompleteFilesWithTheirFoldersAndLeavesNoTemporaryFiles)
{
    TempFolder folder;
    // None of the three folders exists yet, so the first write has to create them all.
    const auto file = folder.get().getChildFile ("a/b/c/doc.xml");

    juce::XmlElement xml ("doc");
    xml.setAttribute ("key", "value");
    ASSERT_TRUE (QLXSafeXml::writeToFile (xml, file));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // The second write meets an existing file and must replace its content.
    xml.setAttribute ("key", "other");
    ASSERT_TRUE (QLXSafeXml::writeToFile (xml, file));
    EXPECT_EQ (QLXSafeXml::parseFile (file)->getStringAttribute ("key"), "other");
    // The document is alone in its folder; a temporary file left behind would make two entries.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder in the way: the write fails and the folder stays as it was.
    const auto blocked = folder.get().getChildFile ("blocked.xml");
    blocked.createDirectory();
    EXPECT_FALSE (QLXSafeXml::writeToFile (xml, blocked));
    EXPECT_TRUE (blocked.isDirectory());

    // A parent that is a file: nothing can be written below it.
    EXPECT_FALSE (QLXSafeXml::writeToFile (xml, file.getChildFile ("below.xml")));
    // The refused write below this file must not have touched the file itself.
    EXPECT_EQ (QLXSafeXml::parseFile (file)->getStringAttribute ("key"), "other");
}

TEST (SafeXml, ParseFileRefusesFoldersAndMissingFiles)
{
    TempFolder folder;
    EXPECT_EQ (QLXSafeXml::parseFile (folder.get()), nullptr);
    EXPECT_EQ (QLXSafeXml::parseFile (folder.get().getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (QLXSafeXml::parseFile ({}), nullptr);
    // A relative path gives the empty File instead of being resolved against the current folder,
    // so the result does not depend on where the host was started.
    EXPECT_EQ (QLXSafeXml::absoluteFile ("relative/path.xml"), juce::File());
    EXPECT_EQ (QLXSafeXml::absoluteFile ("/abs/path.xml"), juce::File ("/abs/path.xml"));
}

TEST (SafeXml, RefusesEveryDoctypeAndTakesTextUpToExactlyTheSizeLimit)
{
    // A plain internal entity is harmless to expat, which would expand it:
    // only the reader's own refusal of a DOCTYPE keeps it out.
    const std::string doctype = "<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"/>";
    juce::String whyNot;
    EXPECT_EQ (QLXSafeXml::parseUtf8 (doctype.data(), doctype.size(), &whyNot), nullptr);
    // A null result could have another cause, so the reason is checked as well.
    EXPECT_TRUE (whyNot.contains ("DOCTYPE")) << whyNot;

    // A comment pads the document to the exact number of bytes.
    const auto ofSize = [] (size_t bytes)
    {
        const std::string open = "<r a=\"1\"><!--", close = "--></r>";
        // The two ends count towards the total. bytes must be at least their combined length, or
        // the unsigned subtraction wraps round to a huge number.
        return open + std::string (bytes - open.size() - close.size(), 'x') + close;
    };

    const struct
    {
        size_t bytes;
        bool parses;
    } cases[] = {
        { QLXSafeXml::maxTextBytes, true },
        { QLXSafeXml::maxTextBytes + 1, false },
    };

    for (const auto& c : cases)
    {
        const auto text = ofSize (c.bytes);
        ASSERT_EQ (text.size(), c.bytes);
        const auto xml = QLXSafeXml::parseUtf8 (text.data(), text.size());
        EXPECT_EQ (xml != nullptr, c.parses) << c.bytes;

        if (xml != nullptr)
        {
            EXPECT_EQ (xml->getStringAttribute ("a"), "1");
        }
    }
}
