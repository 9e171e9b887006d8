#include "presets/AtomicFileWriter.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

// Saves that run out of room half way, on a real file system: the kernel
// writes the part that fits and refuses the rest. A file-size limit does it
// on any disk; a tiny tmpfs (see tests/support/run-on-small-tmpfs.sh) does it
// the way a full disk does.

namespace
{
constexpr size_t presetBytes = 10874;
constexpr size_t roomBytes = 4096;

/** A preset-like document whose text is exactly numBytes long. */
std::unique_ptr<juce::XmlElement> presetOfSize (size_t numBytes)
{
    auto xml = std::make_unique<juce::XmlElement> ("torvanis_ravlok");
    xml->setAttribute ("version", "1.0.1");
    xml->setAttribute ("notes", juce::String());

    for (int i = 0; i < 150; ++i)
    {
        auto* parameter = xml->createNewChildElement ("PARAM");
        parameter->setAttribute ("id", "parameter" + juce::String (i));
        parameter->setAttribute ("value", 0.125 * i);
    }

    const auto sizeOf = [&xml]
    {
        juce::MemoryOutputStream text;
        xml->writeTo (text, {});
        return text.getDataSize();
    };

    if (const auto size = sizeOf(); size < numBytes)
        xml->setAttribute ("notes", juce::String::repeatedString ("n", (int) (numBytes - size)));

    return xml;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::String namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());

    names.sort (false);
    return names.joinIntoString ("|");
}

/** Fills the file system of folder until roomBytes are left while it lives. */
class ScopedDiskFiller
{
public:
    explicit ScopedDiskFiller (const juce::File& folder) :
        filler (folder.getChildFile ("filler"))
    {
        struct statvfs info;

        if (::statvfs (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return;

        const auto available = (juce::uint64) info.f_bavail * info.f_frsize;

        if (available < roomBytes || available > 16 * 1024 * 1024)
            return;

        const auto fillerBytes = (size_t) (available - roomBytes);
        juce::MemoryBlock zeros (fillerBytes, true);
        ok = filler.replaceWithData (zeros.getData(), zeros.getSize()) && filler.getSize() == (juce::int64) fillerBytes;
    }

    ~ScopedDiskFiller() { filler.deleteFile(); }

    bool isActive() const noexcept { return ok; }

    ScopedDiskFiller (const ScopedDiskFiller&) = delete;
    ScopedDiskFiller& operator= (const ScopedDiskFiller&) = delete;

private:
    juce::File filler;
    bool ok = false;
};

struct OutOfRoomCase
{
    const char* what;
    bool targetExists;
    bool copy;
};

constexpr OutOfRoomCase outOfRoomCases[] = {
    { "preset saved over a larger old one", true, false },
    { "preset copied over a larger old one", true, true },
    { "new preset saved", false, false },
    { "new preset copied", false, true },
};

/** Saves a 10,874-byte preset into folder for each case while makeScarce()'s
    result lives, with roomBytes of room: the save must fail, say why, and
    leave the folder exactly as it was. With room again it must succeed. */
template <typename MakeScarce>
void expectSavesThatDoNotFitToChangeNothing (const juce::File& folder, const juce::File& elsewhere, MakeScarce&& makeScarce,
                                             const juce::String& expectedReason)
{
    const auto preset = presetOfSize (presetBytes);
    const auto source = elsewhere.getChildFile ("Source.torvanis");
    ASSERT_TRUE (AtomicFileWriter::writeXml (*preset, source));
    ASSERT_EQ (source.getSize(), (juce::int64) presetBytes);

    // The old preset is larger than the room left, and differs from the new one.
    juce::MemoryBlock oldBytes (presetBytes + 100);
    oldBytes.fillWith ('o');

    for (const auto& c : outOfRoomCases)
    {
        SCOPED_TRACE (c.what);
        const auto target = folder.getChildFile ("Preset.torvanis");
        target.deleteFile();

        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        }

        const auto namesBefore = namesIn (folder);
        juce::String whyNot;

        {
            const auto scarce = makeScarce();
            ASSERT_TRUE (scarce->isActive());

            EXPECT_FALSE (c.copy ? AtomicFileWriter::copyFile (source, target, 1 << 20, &whyNot)
                                 : AtomicFileWriter::writeXml (*preset, target, &whyNot));
        }

        EXPECT_EQ (whyNot, expectedReason);
        EXPECT_EQ (namesIn (folder), namesBefore);

        if (c.targetExists)
        {
            EXPECT_EQ (target.getSize(), (juce::int64) oldBytes.getSize());
            EXPECT_TRUE (bytesOf (target) == oldBytes) << "the old preset was changed";
        }
        else
        {
            EXPECT_FALSE (target.exists());
        }

        // With room again the same save goes through whole.
        ASSERT_TRUE (c.copy ? AtomicFileWriter::copyFile (source, target, 1 << 20) : AtomicFileWriter::writeXml (*preset, target));
        EXPECT_EQ (target.getSize(), (juce::int64) presetBytes);
        EXPECT_TRUE (bytesOf (target) == bytesOf (source)) << "the saved preset differs from the one meant";
        EXPECT_EQ (namesIn (folder), "Preset.torvanis");
    }
}
} // namespace

TEST (AtomicFileWriterFullDisk, TheTestPresetIsAsLargeAsItClaims)
{
    juce::MemoryOutputStream text;
    presetOfSize (presetBytes)->writeTo (text, {});
    EXPECT_EQ (text.getDataSize(), presetBytes);
}

TEST (AtomicFileWriterFullDisk, ASaveBeyondTheFileSizeLimitFailsAndChangesNothing)
{
    const auto base = uniqueTempFolder ("ravlok-atomic-limit");
    const auto folder = base.getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    expectSavesThatDoNotFitToChangeNothing (
        folder, base, []
        { return std::make_unique<ScopedFileSizeLimit> ((rlim_t) roomBytes); },
        "the file is larger than the system allows (only 4,096 of 10,874 bytes could be written)");

    base.deleteRecursively();
}

TEST (AtomicFileWriterSmallDisk, ASaveOntoAFullDiskFailsAndChangesNothing)
{
    const auto* const smallDisk = std::getenv ("RAVLOK_SMALL_TMPFS");

    if (smallDisk == nullptr || *smallDisk == 0)
        GTEST_SKIP() << "needs RAVLOK_SMALL_TMPFS naming a small tmpfs: run through tests/support/run-on-small-tmpfs.sh "
                        "(ctest does, as presets.small_tmpfs)";

    const auto folder = juce::File (smallDisk).getChildFile ("presets");
    const auto elsewhere = uniqueTempFolder ("ravlok-atomic-small-disk");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());

    expectSavesThatDoNotFitToChangeNothing (
        folder, elsewhere, [&folder]
        { return std::make_unique<ScopedDiskFiller> (folder.getParentDirectory()); },
        "the disk is full (only 4,096 of 10,874 bytes could be written)");

    folder.deleteRecursively();
    elsewhere.deleteRecursively();
}
