#include "core/QLXSafeXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using juce::QLXSafeXml;

TEST (SafeXml, Utf8Validation)
{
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

TEST (SafeXml, CountsEveryElementTheReaderCouldDescendInto)
{
    const std::vector<std::pair<std::string, int>> cases {
        { "<a/>", 0 },
        { "<a x=\"1\" y='2'/>", 0 },
        { "<a><b/><c/></a>", 1 },
        { "<a><b></b></a>", 2 },
        { "<?xml version=\"1.0\"?><!-- c --><a/>", 0 },
        { "<!-- <x> --><a/>", 1 }, // a tag inside a comment counts too: harmless
        { "<a x=\"/>\">", 1 }, // "/>" inside a value does not close the tag
        { "<a x=\"&quot;\"/>", 1 }, // entities may move the reader anywhere
        { "<a x=1/>", 1 }, // unquoted value
        { "< a/>", 1 }, // the reader skips the gap
        { "<a <!-- c --> x=\"1\"/>", 1 }, // a comment inside a tag
        { "<\xc3\xa9/>", 1 }, // non-ASCII name
        { "<a", 1 },
        { "<", 1 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (QLXSafeXml::countElementsThatMayHoldChildren (text.data(), text.size()), expected) << text;
}

TEST (SafeXml, RefusesDeepDoctypeAndBrokenDocuments)
{
    std::string deep;

    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    EXPECT_EQ (QLXSafeXml::parseUtf8 (deep.data(), deep.size()), nullptr);
    EXPECT_EQ (QLXSafeXml::parseText ("<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>"), nullptr);
    EXPECT_EQ (QLXSafeXml::parseText ("<!doctype a [<!ENTITY x \"y\">]><a/>"), nullptr);
    EXPECT_EQ (QLXSafeXml::parseText ("<a><b>text"), nullptr);
    EXPECT_EQ (QLXSafeXml::parseText (""), nullptr);

    const auto ok = QLXSafeXml::parseText ("<live><groups><group id=\"3\"><scene id=\"1\" preset=\"/p.torvanis\"/></group></groups></live>");
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getChildByName ("groups")->getChildByName ("group")->getIntAttribute ("id"), 3);
}

TEST (SafeXml, ReadsIntegersWithoutOverflow)
{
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
    for (const auto* good : { "0", "-20.0", "37.5", "1e-05", "+4", ".5", "3.", "1E3" })
        EXPECT_TRUE (QLXSafeXml::isFiniteNumber (good)) << good;

    for (const auto* bad : { "", "nan", "inf", "-inf", "1e999", "1e39", "12abc", "0x10", "1e", "--1", "." })
        EXPECT_FALSE (QLXSafeXml::isFiniteNumber (bad)) << bad;
}

TEST (SafeXml, WritesCompleteFilesWithTheirFoldersAndLeavesNoTemporaryFiles)
{
    TempFolder folder;
    const auto file = folder.get().getChildFile ("a/b/c/doc.xml");

    juce::XmlElement xml ("doc");
    xml.setAttribute ("key", "value");
    ASSERT_TRUE (QLXSafeXml::writeToFile (xml, file));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    xml.setAttribute ("key", "other");
    ASSERT_TRUE (QLXSafeXml::writeToFile (xml, file));
    EXPECT_EQ (QLXSafeXml::parseFile (file)->getStringAttribute ("key"), "other");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder in the way: the write fails and the folder stays as it was.
    const auto blocked = folder.get().getChildFile ("blocked.xml");
    blocked.createDirectory();
    EXPECT_FALSE (QLXSafeXml::writeToFile (xml, blocked));
    EXPECT_TRUE (blocked.isDirectory());

    // A parent that is a file: nothing can be written below it.
    EXPECT_FALSE (QLXSafeXml::writeToFile (xml, file.getChildFile ("below.xml")));
    EXPECT_EQ (QLXSafeXml::parseFile (file)->getStringAttribute ("key"), "other");
}

TEST (SafeXml, ParseFileRefusesFoldersAndMissingFiles)
{
    TempFolder folder;
    EXPECT_EQ (QLXSafeXml::parseFile (folder.get()), nullptr);
    EXPECT_EQ (QLXSafeXml::parseFile (folder.get().getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (QLXSafeXml::parseFile ({}), nullptr);
    EXPECT_EQ (QLXSafeXml::absoluteFile ("relative/path.xml"), juce::File());
    EXPECT_EQ (QLXSafeXml::absoluteFile ("/abs/path.xml"), juce::File ("/abs/path.xml"));
}
