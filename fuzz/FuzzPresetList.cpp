// Builds a preset folder tree from any byte string and lists it the way both
// preset bars do. The listing must end, list only preset files inside the
// preset root, and number its entries 1, 2, 3, ... in order.
//
// Each entry of the tree takes three bytes and then its name and content:
// kind (folder, file, FIFO, link to a folder above, link to /dev/zero),
// depth below the previous folder, name length; the content of a file runs
// to the next 0xff byte.
#include "FuzzSupport.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
constexpr int maxEntries = 16;

struct Reader
{
    const uint8_t* data;
    size_t size, pos = 0;

    bool atEnd() const { return pos >= size; }
    uint8_t next() { return atEnd() ? 0 : data[pos++]; }

    juce::String name (int length)
    {
        juce::String text;

        for (int i = 0; i < length && ! atEnd(); ++i)
        {
            // A small alphabet keeps names meaningful: prefixes, the
            // extension, dots and spaces.
            static const char alphabet[] = "_0123 .aZtorvanisTORVANISx";
            text += alphabet[next() % (sizeof (alphabet) - 1)];
        }

        return text;
    }

    juce::MemoryBlock content()
    {
        const auto start = pos;

        while (! atEnd() && data[pos] != 0xff)
            ++pos;

        juce::MemoryBlock block (data + start, pos - start);
        next();
        return block;
    }
};

void buildTree (const juce::File& root, const uint8_t* data, size_t size)
{
    Reader reader { data, size };
    std::vector<juce::File> folders { root, root.getChildFile ("Factory"), root.getChildFile ("User") };

    for (const auto& f : folders)
    {
        std::error_code ignored;
        std::filesystem::create_directories (f.getFullPathName().toStdString(), ignored);
    }

    for (int entry = 0; entry < maxEntries && ! reader.atEnd(); ++entry)
    {
        const auto kind = reader.next() % 5;
        const auto parent = folders[(size_t) reader.next() % folders.size()];
        auto name = reader.name (reader.next() % 24);

        if (name.isEmpty() || name == "." || name == "..")
            continue;

        const auto file = parent.getChildFile (name);

        if (file.exists() || file.isSymbolicLink() || file.getParentDirectory() != parent)
            continue;

        switch (kind)
        {
            case 0:
                if (file.createDirectory().wasOk())
                    folders.push_back (file);
                break;
            case 1:
            {
                const auto content = reader.content();
                std::ofstream (file.getFullPathName().toStdString(), std::ios::binary)
                    .write (static_cast<const char*> (content.getData()), (std::streamsize) content.getSize());
                break;
            }
            case 2:
                ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
                break;
            case 3:
                parent.getParentDirectory().createSymbolicLink (file, false);
                break;
            default:
                juce::File ("/dev/zero").createSymbolicLink (file, false);
                break;
        }
    }
}

void checkList (PresetManagerModel& manager, const PresetList& list)
{
    static const auto root = manager.getPresetsFolder();
    static const auto defaultFile = manager.getDefaultPresetFile();

    for (size_t i = 0; i < list.entries.size(); ++i)
    {
        const juce::File file (list.entries[i].path);
        RAVLOK_FUZZ_CHECK (list.entries[i].id == (int) i + 1);
        RAVLOK_FUZZ_CHECK (file.isAChildOf (root));
        RAVLOK_FUZZ_CHECK (file == defaultFile || manager.isPresetFile (file));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzScratchFolder();
    fuzzCollectStringPoolNowAndThen();

    // (never destroyed: JUCE's statics are gone by the time this would be)
    static auto& processor = *new TorvanisRavlokAudioProcessor();
    auto& manager = processor.getPresetManager();

    // The standard library's calls: JUCE's own walk the tree once more.
    static const auto root = manager.getPresetsFolder();
    static const std::filesystem::path rootPath (root.getFullPathName().toStdString());
    std::error_code ignored;
    std::filesystem::remove_all (rootPath, ignored);
    buildTree (root, data, size);

    for (const auto build : { &PresetManagerModel::buildProductPresetList, &PresetManagerModel::buildFrameworkPresetList })
    {
        PresetList list;
        (manager.*build) (list);
        checkList (manager, list);
    }

    fuzzDeliverPostedMessages();
    return 0;
}
