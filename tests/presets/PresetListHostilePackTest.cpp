// A preset pack from elsewhere, as the file system hands it over: names that
// are not UTF-8 or hold line breaks, deep folders, FIFOs and sockets, and
// documents full of names. Every preset it holds is listed once, or left out
// with the reason.
#include "PresetTestFixture.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "core/QLXSafeXml.h"
#include "presets/PresetListBuilder.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace
{
using PresetListHostilePack = PresetTestFixture;

// Keeps the order of the list, so comparing the joined paths checks order, duplicates and
// unexpected entries at once.
juce::StringArray listedPaths (const PresetList& list, const juce::File& root)
{
    juce::StringArray paths;

    for (const auto& entry : list.entries)
        paths.add (juce::File (entry.path).getRelativePathFrom (root));

    return paths;
}

/** Writes bytes to a path given as raw bytes, which juce::File cannot name
    when they are not UTF-8. */
void writeRaw (const std::string& path, const juce::String& text)
{
    const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0) << path;
    // The byte count is compared as well, so a partial write fails here rather than later as a
    // preset that cannot be read.
    EXPECT_EQ (::write (fd, text.toRawUTF8(), text.getNumBytesAsUTF8()), (ssize_t) text.getNumBytesAsUTF8());
    ::close (fd);
}
} // namespace

TEST_F (PresetListHostilePack, NamesThatAreNotUtf8AreLeftOutWithTheReasonAndTheirSiblingsListed)
{
    const auto bank = root().getChildFile ("User/Pack");
    writePreset (bank.getChildFile ("Good.torvanis"));
    const auto presetText = document()->toString();
    const std::string bankPath = bank.getFullPathName().toStdString();

    // In UTF-8 the byte e9 announces two continuation bytes, but a dot follows, so the name is
    // invalid. The same goes for e4 before the "n" below. Neither following character is a hex
    // digit, so the C++ escape ends where it should.
    writeRaw (bankPath + "/caf\xe9.torvanis", presetText);
    ASSERT_EQ (::mkdir ((bankPath + "/B\xe4nk").c_str(), 0755), 0);
    // The file's own name is valid, but its folder's is not. The folder is what gets reported, and
    // the file must not appear in the list.
    writeRaw (bankPath + "/B\xe4nk/Inside.torvanis", presetText);

    // Both list builders have to agree, so the same checks run through a pointer to each member
    // function.
    for (const auto build : { &PresetManagerModel::buildProductPresetList, &PresetManagerModel::buildFrameworkPresetList })
    {
        PresetList list;
        (manager().*build) (list);
        EXPECT_EQ (listedPaths (list, root()).joinIntoString ("|"), "User/Pack/Good.torvanis");

        const auto leftOut = list.leftOut.joinIntoString ("\n");
        // The backslashes are doubled in the source: the reason shows the bad byte as the four
        // characters \xe9, which keeps the message itself readable text.
        EXPECT_TRUE (leftOut.contains ("/User/Pack/caf\\xe9.torvanis: its name is not UTF-8")) << leftOut;
        EXPECT_TRUE (leftOut.contains ("/User/Pack/B\\xe4nk: its name is not UTF-8")) << leftOut;
    }

    // The renderer says so on its error stream.
    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse ({ "--list-presets" }, options, error));
    std::ostringstream out, err;
    // Leaving files out is not a failure: the exit code stays 0 and the reasons go to the error
    // stream, apart from the list.
    EXPECT_EQ (Renderer::run (options, out, err), 0);
    EXPECT_TRUE (juce::String (err.str()).contains ("left out: ")) << err.str();
}

TEST_F (PresetListHostilePack, ANameWithALineBreakIsOneLineOfTheListAndItsLineLoadsIt)
{
    // The name holds a real line break, a real backslash before "Tab" and a real tab, so each has
    // to be escaped differently in the output.
    const auto file = writePreset (root().getChildFile ("User/Pack/Two\nLines\\Tab\t.torvanis"), { { "paramPunch", 40.0f } });
    writePreset (root().getChildFile ("User/Pack/Zed.torvanis"));

    PresetList list;
    manager().buildProductPresetList (list);
    EXPECT_EQ (list.entries.size(), 2u);

    RenderOptions options;
    juce::String error;
    ASSERT_TRUE (RenderOptions::parse ({ "--list-presets" }, options, error));
    std::ostringstream out, err;
    ASSERT_EQ (Renderer::run (options, out, err), 0) << err.str();

    // Trimming the end removes the last line break, which would otherwise count as an empty third
    // line. An unescaped break in the name would also make three.
    const auto lines = juce::StringArray::fromLines (juce::String (out.str()).trimEnd());
    ASSERT_EQ (lines.size(), 2) << out.str();
    EXPECT_EQ (lines[0], "1\tUser/Pack/Two\\nLines\\\\Tab\\t.torvanis");

    // The listed path, as it stands, names the file again.
    EXPECT_EQ (Renderer::resolvePresetPath (lines[0].fromFirstOccurrenceOf ("\t", false, false), root()), file);
    // Adds a carriage return and an escape character, which the file name above does not contain,
    // and checks that escaping and unescaping give back the same text.
    EXPECT_EQ (Renderer::unescapeLine (Renderer::escapeForLine ("a\\b\nc\r\x1b\t")), "a\\b\nc\r\x1b\t");
}

TEST_F (PresetListHostilePack, DeepFoldersAreListedAndBeyondTheMenusDepthSaidSo)
{
    // The first path goes 40 numbered folders below User and has to be listed. The second goes two
    // folders beyond the builder's limit and has to be left out.
    juce::String deep = "User", deeper = "User";

    for (int i = 0; i < 40; ++i)
        deep << "/" << i;

    for (size_t i = 0; i < PresetListBuilder::maxDepth + 2; ++i)
        deeper << "/d";

    writePreset (root().getChildFile (deep + "/Deep.torvanis"));
    writePreset (root().getChildFile (deeper + "/TooDeep.torvanis"));

    PresetList list;
    manager().buildProductPresetList (list);
    EXPECT_EQ (listedPaths (list, root()).joinIntoString ("|"), deep + "/Deep.torvanis");
    // One entry for the whole branch that is too deep, not one for each folder in it.
    ASSERT_EQ (list.leftOut.size(), 1);
    EXPECT_TRUE (list.leftOut[0].contains ("more than " + juce::String ((int) PresetListBuilder::maxDepth) + " folders deep"));
}

TEST_F (PresetListHostilePack, FifosAndSocketsAreNeverOpenedAndSaidWhatTheyAre)
{
    writePreset (root().getChildFile ("User/Pack/Good.torvanis"));
    const auto fifo = root().getChildFile ("User/Pack/Pipe.torvanis");
    // Opening a FIFO for reading normally blocks until a writer appears, so a listing that opened
    // this one could hang.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A socket's path is short (108 bytes), so it is bound from its own folder.
    const auto socketFile = root().getChildFile ("User/Pack/Socket.torvanis");
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (socketFile.getParentDirectory().setAsCurrentWorkingDirectory());
    // Zeroed first, and the copy below stops one byte short, so the path always ends in a null
    // byte.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, "Socket.torvanis", sizeof (address.sun_path) - 1);
    const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    // The result is kept and checked only after the working folder is restored. The folder belongs
    // to the whole process, and an assertion that returned here would leave later tests in the
    // wrong one. A failed socket() shows up here too, as bind() then fails.
    const auto bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
    previousFolder.setAsCurrentWorkingDirectory();
    ASSERT_EQ (bound, 0);

    // Opening a FIFO or a device is already an action; the kernel tells
    // whether anything opened the FIFO.
    const auto watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    // Watching starts after the FIFO is made and before anything is listed, so an open event can
    // only come from the calls below.
    ASSERT_GE (::inotify_add_watch (watch, fifo.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    PresetList product, framework;
    manager().buildProductPresetList (product);
    manager().buildFrameworkPresetList (framework);
    juce::String whyNot;
    EXPECT_FALSE (manager().isPresetFile (fifo, &whyNot));
    EXPECT_EQ (whyNot, "is a FIFO, not a file");
    EXPECT_FALSE (manager().loadPreset (fifo));

    char events[4096];
    // The watch does not block, so with no event waiting read() returns -1 at once. A result above
    // 0 would mean that a list, isPresetFile() or loadPreset() had opened the FIFO.
    EXPECT_LT (::read (watch, events, sizeof (events)), 0) << "the FIFO was opened";
    ::close (watch);

    EXPECT_EQ (juce::QLXSafeXml::kindOf (socketFile), juce::QLXSafeXml::FileKind::socket);
    EXPECT_FALSE (manager().isPresetFile (socketFile, &whyNot));
    EXPECT_EQ (whyNot, "is a socket, not a file");

    for (const auto* list : { &product, &framework })
    {
        EXPECT_EQ (listedPaths (*list, root()).joinIntoString ("|"), "User/Pack/Good.torvanis");
        const auto leftOut = list->leftOut.joinIntoString ("\n");
        EXPECT_TRUE (leftOut.contains ("Pipe.torvanis: it is a FIFO, not a file")) << leftOut;
        EXPECT_TRUE (leftOut.contains ("Socket.torvanis: it is a socket, not a file")) << leftOut;
    }

    ::close (fd);
}

TEST_F (PresetListHostilePack, PresetsFullOfDifferentNamesAreAllListed)
{
    // Each file uses about a thousand names no other file uses; the listing
    // reads only their root elements.
    const auto bank = root().getChildFile ("User/Names");
    ASSERT_TRUE (bank.createDirectory().wasOk());

    // 15 elements with 63 attributes give 945 names per file, and 37800 over the 40 files. The
    // file number is part of each name, as in n39_14_62, so none is shared.
    for (int file = 0; file < 40; ++file)
    {
        auto xml = document();

        for (int element = 0; element < 15; ++element)
        {
            auto* extra = xml->createNewChildElement ("extra");

            for (int attribute = 0; attribute < 63; ++attribute)
                extra->setAttribute ("n" + juce::String (file) + "_" + juce::String (element) + "_" + juce::String (attribute), 1);
        }

        ASSERT_TRUE (xml->writeTo (bank.getChildFile ("Names " + juce::String (file) + ".torvanis")));
    }

    PresetList list;
    manager().buildFrameworkPresetList (list);
    EXPECT_EQ (list.entries.size(), 40u);
    EXPECT_TRUE (list.leftOut.isEmpty()) << list.leftOut.joinIntoString ("\n");
}

TEST_F (PresetListHostilePack, Utf16PresetsWithTheirByteOrderMarkAreListedAndLoad)
{
    // The declaration has to name the encoding the bytes will really have, or it would contradict
    // them.
    const auto text = document ({ { "paramMix", 42.0f } })->toString().replace ("UTF-8", "UTF-16");

    for (const bool bigEndian : { false, true })
    {
        juce::MemoryOutputStream out;
        // writeShort() puts the low byte first. So 0xfeff becomes FF FE, the little-endian mark,
        // and 0xfffe becomes FE FF, the big-endian one.
        out.writeShort (bigEndian ? (short) 0xfffe : (short) 0xfeff);

        // Writes each character as one 16-bit unit, which is enough for characters up to 0xFFFF,
        // in the byte order the mark announced.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            bigEndian ? out.writeShortBigEndian ((short) *p) : out.writeShort ((short) *p);

        const auto file = root().getChildFile ("User/Wide/" + juce::String (bigEndian ? "Big" : "Little") + ".torvanis");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));

        juce::String whyNot;
        EXPECT_TRUE (manager().loadPreset (file, &whyNot)) << whyNot;
        EXPECT_EQ (value ("paramMix"), 42.0f);
        // Moves the value away from 42, so the second round cannot pass on what the first one
        // loaded.
        setValue ("paramMix", 100.0f);
    }

    PresetList list;
    manager().buildProductPresetList (list);
    EXPECT_EQ (list.entries.size(), 2u);
}
