#include "presets/AtomicFileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct AtomicFileWriterTest : ::testing::Test
{
    juce::File base = uniqueTempFolder ("ravlok-atomic-test");

    void SetUp() override { ASSERT_TRUE (base.createDirectory().wasOk()); }
    void TearDown() override { base.deleteRecursively(); }

    juce::StringArray allNames() const
    {
        juce::StringArray names;

        for (const auto& f : base.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (f.getRelativePathFrom (base));

        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (AtomicFileWriterTest, WritesIntoMissingFoldersAndLeavesNoTemporaryFile)
{
    juce::XmlElement xml ("torvanis_ravlok");
    xml.setAttribute ("a", "1");
    const auto target = base.getChildFile ("one/two/Preset.torvanis");

    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target));

    EXPECT_EQ (allNames().joinIntoString ("|"), "one|one/two|one/two/Preset.torvanis");
    EXPECT_TRUE (juce::XmlDocument::parse (target)->isEquivalentTo (&xml, false));
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));
}

TEST_F (AtomicFileWriterTest, ReplacesAnExistingFileWhole)
{
    const auto target = base.getChildFile ("Preset.torvanis");
    target.replaceWithText (juce::String::repeatedString ("old content ", 1000));
    juce::XmlElement xml ("short");

    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target));

    EXPECT_EQ (juce::XmlDocument::parse (target)->getTagName(), "short");
    EXPECT_FALSE (target.loadFileAsString().contains ("old content"));
    EXPECT_EQ (allNames().joinIntoString ("|"), "Preset.torvanis");
}

TEST_F (AtomicFileWriterTest, AFailedCopyLeavesTheTargetAsItWas)
{
    const auto target = base.getChildFile ("Target.torvanis");
    target.replaceWithText ("original");
    const auto big = base.getChildFile ("Big.torvanis");
    big.replaceWithText (juce::String::repeatedString ("x", 2000));
    const auto folder = base.getChildFile ("Folder.torvanis");
    folder.createDirectory();

    EXPECT_FALSE (AtomicFileWriter::copyFile (big, target, 1000));
    EXPECT_FALSE (AtomicFileWriter::copyFile (folder, target, 1000));
    EXPECT_FALSE (AtomicFileWriter::copyFile (base.getChildFile ("Missing.torvanis"), target, 1000));
    EXPECT_FALSE (AtomicFileWriter::writeXml (juce::XmlElement ("x"), folder));

    EXPECT_EQ (target.loadFileAsString(), "original");
    EXPECT_EQ (allNames().joinIntoString ("|"), "Big.torvanis|Folder.torvanis|Target.torvanis");

    ASSERT_TRUE (AtomicFileWriter::copyFile (big, target, 2000));
    EXPECT_EQ (target.loadFileAsString(), big.loadFileAsString());
}
