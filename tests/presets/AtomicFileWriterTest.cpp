/*
 * Exercises AtomicFileWriter::writeXml and copyFile on real files and checks three things: the
 * target's content, the names left in the folder, and the reason handed back on failure. The
 * fixture gives a test its own temporary folder, and several tests compare a sorted listing of it
 * with the exact names expected, so a stray temporary file fails them. Two tests stage conditions
 * from outside the writer: one holds a lock on a temporary file, the other takes write permission
 * away from a folder and drops root's file rights for the calling thread while the saves run.
 */
#include "presets/AtomicFileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace
{
struct AtomicFileWriterTest : ::testing::Test
{
    juce::File base = uniqueTempFolder ("ravlok-atomic-test");

    void SetUp() override { ASSERT_TRUE (base.createDirectory().wasOk()); }

    void TearDown() override
    {
        // One test leaves a folder with mode 0555, and an unprivileged user cannot remove entries
        // from such a folder, so write permission has to come back recursively before the delete.
        base.setReadOnly (false, true);
        base.deleteRecursively();
    }

    // Lists the folder recursively as paths relative to base. Hidden files are included because
    // ignoreHiddenFiles is not passed, which matters since the temporary files start with a dot.
    juce::StringArray allNames() const
    {
        juce::StringArray names;

        for (const auto& f : base.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (f.getRelativePathFrom (base));

        // The sort is case-sensitive, so the order is by character code: a leading dot comes
        // before the letters, and the expected strings below rely on that.
        names.sort (false);
        return names;
    }
};

/** Makes the calling thread's file accesses those of an unprivileged user
    while it lives, so permission bits apply even when the tests run as root
    (only the file-system identity changes, and only for this thread). */
class ScopedUnprivilegedFileAccess
{
public:
    ScopedUnprivilegedFileAccess()
    {
        // A process that is not root is already subject to permission bits, so there is nothing to
        // switch.
        if (::geteuid() != 0)
        {
            active = true;
            return;
        }

        // setfsuid reports no errors, it just returns the previous id. The first call therefore
        // yields the id to restore, and the second, asking for the same id again, returns nobody
        // only if the first one took effect.
        previous = (uid_t)::setfsuid (nobody);
        active = (uid_t)::setfsuid (nobody) == nobody;

        if (! active)
            ::setfsuid (previous);
    }

    ~ScopedUnprivilegedFileAccess()
    {
        // The effective user id is untouched by setfsuid, so this condition matches the
        // constructor's and restores the id only where the constructor tried to change it.
        if (::geteuid() == 0)
            ::setfsuid (previous);
    }

    // False only when the process is root and the switch was refused; a test that depends on
    // permission bits has to skip itself then.
    bool isActive() const noexcept { return active; }

    // A copy would restore the identity a second time when destroyed, possibly while the original
    // is still meant to be in force.
    ScopedUnprivilegedFileAccess (const ScopedUnprivilegedFileAccess&) = delete;
    ScopedUnprivilegedFileAccess& operator= (const ScopedUnprivilegedFileAccess&) = delete;

private:
    static constexpr uid_t nobody = 65534;
    uid_t previous = 0;
    bool active = false;
};
} // namespace

TEST_F (AtomicFileWriterTest, WritesIntoMissingFoldersAndLeavesNoTemporaryFile)
{
    juce::XmlElement xml ("torvanis_ravlok");
    xml.setAttribute ("a", "1");
    const auto target = base.getChildFile ("one/two/Preset.torvanis");
    // Starts non-empty so that the check below proves a successful save clears the old text.
    juce::String whyNot ("left over from before");

    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target, &whyNot));

    EXPECT_EQ (whyNot, "");
    EXPECT_EQ (allNames().joinIntoString ("|"), "one|one/two|one/two/Preset.torvanis");
    EXPECT_TRUE (juce::XmlDocument::parse (target)->isEquivalentTo (&xml, false));
    // JUCE's default XML text format ends lines with CR LF, and the writer has to keep that.
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));
}

TEST_F (AtomicFileWriterTest, WritesExactlyWhatJuceWritesForTheSameXml)
{
    juce::XmlElement xml ("torvanis_ravlok");
    // Mixes a non-ASCII letter with characters XML must escape, so a difference in encoding or
    // escaping shows up in the byte comparison.
    xml.setAttribute ("name", juce::CharPointer_UTF8 ("Caf\xc3\xa9 <&> \"kick\""));
    xml.createNewChildElement ("PARAM")->setAttribute ("value", 0.25);
    const auto target = base.getChildFile ("Preset.torvanis");
    juce::MemoryOutputStream expected;
    xml.writeTo (expected, {});

    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target));

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, expected.getMemoryBlock());
}

TEST_F (AtomicFileWriterTest, ReplacesAnExistingFileWholeAndKeepsItsPermissions)
{
    const auto target = base.getChildFile ("Preset.torvanis");
    // 12 characters times 1000 is far longer than the new document, so writing over the old file
    // without truncating it would leave a visible tail.
    target.replaceWithText (juce::String::repeatedString ("old content ", 1000));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    juce::XmlElement xml ("short");

    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target));

    EXPECT_EQ (juce::XmlDocument::parse (target)->getTagName(), "short");
    EXPECT_FALSE (target.loadFileAsString().contains ("old content"));
    EXPECT_EQ (allNames().joinIntoString ("|"), "Preset.torvanis");

    struct stat info;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving just the permissions to
    // compare with the 0600 set above.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (AtomicFileWriterTest, AFailedCopyLeavesTheTargetAsItWasAndSaysWhy)
{
    const auto target = base.getChildFile ("Target.torvanis");
    target.replaceWithText ("original");
    const auto big = base.getChildFile ("Big.torvanis");
    big.replaceWithText (juce::String::repeatedString ("x", 2000));
    const auto folder = base.getChildFile ("Folder.torvanis");
    folder.createDirectory();

    struct Case
    {
        const char* what;
        std::function<bool (juce::String*)> save;
        // Only the beginning is compared, which leaves a message free to go on with details such
        // as the limit.
        const char* reasonStart;
    };

    // Each case isolates one cause. Big is 2000 bytes, so a limit of 1000 refuses it as a source,
    // while the copy onto a folder allows 2000 so that the target is what fails.
    const Case cases[] = {
        { "source over the limit", [&] (auto* why)
          { return AtomicFileWriter::copyFile (big, target, 1000, why); },
          "the source file is larger than" },
        { "source is a folder", [&] (auto* why)
          { return AtomicFileWriter::copyFile (folder, target, 1000, why); },
          "the source file is a folder" },
        { "source missing", [&] (auto* why)
          { return AtomicFileWriter::copyFile (base.getChildFile ("Missing.torvanis"), target, 1000, why); },
          "the source file does not exist" },
        { "xml onto a folder", [&] (auto* why)
          { return AtomicFileWriter::writeXml (juce::XmlElement ("x"), folder, why); },
          "the target is a folder" },
        { "copy onto a folder", [&] (auto* why)
          { return AtomicFileWriter::copyFile (big, folder, 2000, why); },
          "the target is a folder" },
        { "no target", [&] (auto* why)
          { return AtomicFileWriter::writeXml (juce::XmlElement ("x"), juce::File(), why); },
          "no file was given" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String whyNot;

        EXPECT_FALSE (c.save (&whyNot));
        EXPECT_TRUE (whyNot.startsWith (c.reasonStart)) << whyNot;
        // The second run passes no string: the reason is optional and its absence must not change
        // the result.
        EXPECT_FALSE (c.save (nullptr));
    }

    EXPECT_EQ (target.loadFileAsString(), "original");
    EXPECT_EQ (allNames().joinIntoString ("|"), "Big.torvanis|Folder.torvanis|Target.torvanis");

    // The limit is inclusive: 2000 bytes pass with a limit of 2000. This also shows that the
    // failures above came from the arguments and not from the target itself.
    ASSERT_TRUE (AtomicFileWriter::copyFile (big, target, 2000));
    EXPECT_EQ (target.loadFileAsString(), big.loadFileAsString());
}

TEST_F (AtomicFileWriterTest, ASaveRemovesTemporaryFilesLeftByAKilledSaveOfTheSameTarget)
{
    const auto target = base.getChildFile ("Preset.torvanis");
    target.replaceWithText ("old");

    // What a save killed half way leaves behind, under every name this and
    // earlier versions used, next to files that only look alike.
    const juce::StringArray stale { ".Preset.torvanis_write.tmp", ".Preset.torvanis_write2.tmp",
                                    ".Preset.torvanis_write17.tmp", ".Preset.torvanis_write(2).tmp" };
    // Each name misses the temporary pattern in one respect: another target, no leading dot, a
    // letter for the number, empty brackets, an extra suffix, or no write part. A looser match in
    // the cleanup would delete one of them.
    const juce::StringArray kept { ".Other.torvanis_write.tmp", "Preset.torvanis_write.tmp", ".Preset.torvanis_writeX.tmp",
                                   ".Preset.torvanis_write().tmp", ".Preset.torvanis_write2.tmp.bak", ".Preset.torvanis" };

    for (const auto& name : stale)
        base.getChildFile (name).replaceWithText ("half a pre");

    for (const auto& name : kept)
        base.getChildFile (name).replaceWithText ("someone else's");

    juce::XmlElement xml ("torvanis_ravlok");
    ASSERT_TRUE (AtomicFileWriter::writeXml (xml, target));

    // The survivors are exactly the look-alikes plus the target; sorting in the same way as
    // allNames makes the joined strings comparable.
    auto expected = kept;
    expected.add ("Preset.torvanis");
    expected.sort (false);
    EXPECT_EQ (allNames().joinIntoString ("|"), expected.joinIntoString ("|"));
    EXPECT_EQ (juce::XmlDocument::parse (target)->getTagName(), "torvanis_ravlok");

    // Saves never pile up temporary files of their own either.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (AtomicFileWriter::copyFile (target, base.getChildFile ("Copy.torvanis"), 1 << 20));

    expected.add ("Copy.torvanis");
    expected.sort (false);
    EXPECT_EQ (allNames().joinIntoString ("|"), expected.joinIntoString ("|"));
}

TEST_F (AtomicFileWriterTest, ATemporaryFileOfASaveStillUnderWayIsLeftAlone)
{
    const auto target = base.getChildFile ("Preset.torvanis");
    const auto busy = base.getChildFile (".Preset.torvanis_write.tmp");
    busy.replaceWithText ("being written");

    // Another save holds its temporary file locked until it is renamed.
    const auto fd = ::open (busy.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    // An flock lock belongs to the open file description, so it conflicts with a descriptor the
    // writer opens itself even within this one process. That lets the test stand in for another
    // running save.
    ASSERT_EQ (::flock (fd, LOCK_EX), 0);

    juce::XmlElement xml ("torvanis_ravlok");
    // The save has to succeed although the plain temporary name is taken, so it cannot simply wait
    // for the lock or give up.
    EXPECT_TRUE (AtomicFileWriter::writeXml (xml, target));
    EXPECT_EQ (busy.loadFileAsString(), "being written");
    EXPECT_EQ (allNames().joinIntoString ("|"), ".Preset.torvanis_write.tmp|Preset.torvanis");

    // Once that save is gone without renaming it, the file is stale.
    ::close (fd);
    // Closing the only descriptor released the lock, so the same file now counts as abandoned and
    // this save removes it.
    EXPECT_TRUE (AtomicFileWriter::writeXml (xml, target));
    EXPECT_EQ (allNames().joinIntoString ("|"), "Preset.torvanis");
}

TEST_F (AtomicFileWriterTest, ASaveIntoAFolderThatMayNotBeWrittenFailsAndSaysWhy)
{
    const auto folder = base.getChildFile ("Locked");
    const auto target = folder.getChildFile ("Preset.torvanis");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    target.replaceWithText ("original");
    const auto source = base.getChildFile ("Source.torvanis");
    source.replaceWithText ("new");
    // Mode 0555 still lets the folder be listed and entered but forbids creating or renaming
    // entries in it. It is set last because the original target had to be written first.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    struct Case
    {
        const char* what;
        juce::File target;
        bool copy;
        const char* reason;
    };

    const Case cases[] = {
        { "xml over a file", target, false, "permission denied" },
        { "copy over a file", target, true, "permission denied" },
        { "xml into a new file", folder.getChildFile ("New.torvanis"), false, "permission denied" },
        { "xml into a new folder", folder.getChildFile ("Sub/New.torvanis"), false, "the folder could not be created (permission denied)" },
    };

    {
        // The block limits the changed identity to the saves. The destructor also runs when
        // GTEST_SKIP returns early, so the checks and TearDown get the normal rights back.
        const ScopedUnprivilegedFileAccess unprivileged;

        if (! unprivileged.isActive())
            GTEST_SKIP() << "running as root without the right to change the file-system user: permission bits do not apply";

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            juce::String whyNot;

            EXPECT_FALSE (c.copy ? AtomicFileWriter::copyFile (source, c.target, 100, &whyNot)
                                 : AtomicFileWriter::writeXml (juce::XmlElement ("x"), c.target, &whyNot));
            EXPECT_EQ (whyNot, c.reason);
        }
    }

    EXPECT_EQ (target.loadFileAsString(), "original");
    // Neither New.torvanis nor the Sub folder may appear, nor a temporary file from the four
    // failed attempts.
    EXPECT_EQ (allNames().joinIntoString ("|"), "Locked|Locked/Preset.torvanis|Source.torvanis");
}
