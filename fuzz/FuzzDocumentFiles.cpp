// Feeds any byte string to the file readers: the first byte picks the
// reader, the rest is the file (the settings and preset files go through
// the disk, the mapping and Live-set documents through the same reader in
// memory). Nothing may crash, a refused file must leave
// the model as it was, and an accepted one must survive its own save.
#include "FuzzSupport.h"
#include "core/PluginSettings.h"
#include "core/QLXSafeXml.h"
#include "core/TorvanisRavlokAudioProcessor.h"

namespace
{
juce::File writeInput (const juce::String& name, const uint8_t* data, size_t size)
{
    const auto file = fuzzScratchFolder().getChildFile ("input").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
    return file;
}

/** The document as the models read it from a file, without the disk:
    loadFromFile only adds the file checks the unit tests cover. */
juce::ValueTree parseTree (const uint8_t* data, size_t size, const char* tag)
{
    const auto xml = juce::QLXSafeXml::parseUtf8 (reinterpret_cast<const char*> (data), size);
    return xml != nullptr && xml->hasTagName (tag) ? juce::QLXSafeXml::toValueTree (*xml) : juce::ValueTree();
}

/** What a model writes, read back the way it would be from the file. */
juce::ValueTree writtenAndReread (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    RAVLOK_FUZZ_CHECK (xml != nullptr);
    const auto reread = juce::QLXSafeXml::parseText (xml->toString());
    RAVLOK_FUZZ_CHECK (reread != nullptr);
    return juce::QLXSafeXml::toValueTree (*reread);
}

void fuzzMappings (const uint8_t* data, size_t size)
{
    juce::QLXMidiMappingsModel model ("Torvanis Ravlok", "Torvanis", "qlxmidi");
    const auto tree = parseTree (data, size, "midi");

    // A refused document leaves a new model as it was, with nothing to save.
    if (! tree.isValid())
        return;

    model.restoreFromTree (tree);
    juce::QLXMidiMappingsModel reread ("Torvanis Ravlok", "Torvanis", "qlxmidi");
    reread.restoreFromTree (writtenAndReread (model.createTree()));
    RAVLOK_FUZZ_CHECK (reread.getMappings() == model.getMappings());
}

void fuzzLiveSet (const uint8_t* data, size_t size)
{
    LiveModel model ("Torvanis Ravlok", "Torvanis", "qlxliveset");
    const auto tree = parseTree (data, size, "live");

    if (! tree.isValid())
        return;

    model.restoreFromTree (tree);
    RAVLOK_FUZZ_CHECK (model.getGroups().size() == (size_t) LiveModel::numGroups);

    LiveModel reread ("Torvanis Ravlok", "Torvanis", "qlxliveset");
    reread.restoreFromTree (writtenAndReread (model.createTree()));
    RAVLOK_FUZZ_CHECK (reread.createTree().isEquivalentTo (model.createTree()));

    for (int scene = -1; scene <= LiveModel::numScenesPerGroup; ++scene)
        model.triggerScene (scene);
}

void fuzzSettings (const uint8_t* data, size_t size)
{
    PluginSettings settings (writeInput ("plugin.settings", data, size));
    settings.load();
    juce::ignoreUnused (settings.getSizeId(), settings.isAnimationEnabled(), settings.showsWelcomeScreen());
}

void fuzzPreset (const uint8_t* data, size_t size)
{
    // Built once: a processor per input made this reader the slowest by far.
    // (never destroyed: JUCE's statics are gone by the time this would be)
    static auto& processor = *new TorvanisRavlokAudioProcessor();
    const auto file = writeInput ("input.torvanis", data, size);

    // A refused file changes nothing: no parameter and not the current path.
    const auto before = fuzzParameterValues (processor);
    const auto pathBefore = processor.getCurrentPresetPath();

    if (! processor.loadPresetFile (file.getFullPathName(), false))
    {
        RAVLOK_FUZZ_CHECK (processor.getCurrentPresetPath() == pathBefore);

        RAVLOK_FUZZ_CHECK (fuzzParameterValues (processor) == before);

        // Nothing changed, so the preset document is the one checked below
        // when the last file was taken.
        return;
    }

    // What a taken file leaves is saved as a preset that loads back the same.
    const auto loaded = fuzzParameterValues (processor);

    const auto xml = processor.createPresetXml();
    RAVLOK_FUZZ_CHECK (xml != nullptr);
    const auto saved = fuzzScratchFolder().getChildFile ("input").getChildFile ("saved.torvanis");
    RAVLOK_FUZZ_CHECK (juce::QLXSafeXml::writeToFile (*xml, saved));
    RAVLOK_FUZZ_CHECK (processor.loadPresetFile (saved.getFullPathName(), false));

    for (size_t i = 0; i < loaded.size(); ++i)
        RAVLOK_FUZZ_CHECK (std::abs (processor.getParameters()[(int) i]->getValue() - loaded[i]) < 1.0e-4f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzScratchFolder();
    fuzzCollectStringPoolNowAndThen();

    if (size < 1)
        return 0;

    switch (data[0] % 4)
    {
        case 0:
            fuzzMappings (data + 1, size - 1);
            break;
        case 1:
            fuzzLiveSet (data + 1, size - 1);
            break;
        case 2:
            fuzzSettings (data + 1, size - 1);
            break;
        default:
            fuzzPreset (data + 1, size - 1);
            break;
    }

    fuzzDeliverPostedMessages();
    return 0;
}
