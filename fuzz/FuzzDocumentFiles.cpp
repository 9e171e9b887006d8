// Feeds any byte string to the file readers: the first byte picks the
// reader, the rest is the file (written to disk, so the real file path is
// fuzzed). Nothing may crash, a refused file must leave
// the model as it was, and an accepted one must survive its own save.
#include "FuzzSupport.h"
#include "core/PluginSettings.h"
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

void fuzzMappings (const uint8_t* data, size_t size)
{
    juce::QLXMidiMappingsModel model ("Torvanis Ravlok", "Torvanis", "qlxmidi");
    model.loadFromFile (writeInput ("input.qlxmidi", data, size));

    const auto loaded = model.getMappings();
    const auto copy = fuzzScratchFolder().getChildFile ("copy.qlxmidi");
    RAVLOK_FUZZ_CHECK (model.saveToFile (copy));

    juce::QLXMidiMappingsModel reread ("Torvanis Ravlok", "Torvanis", "qlxmidi");
    reread.loadFromFile (copy);
    RAVLOK_FUZZ_CHECK (reread.getMappings() == loaded);
}

void fuzzLiveSet (const uint8_t* data, size_t size)
{
    LiveModel model ("Torvanis Ravlok", "Torvanis", "qlxliveset");
    model.loadFromFile (writeInput ("input.qlxliveset", data, size));
    RAVLOK_FUZZ_CHECK (model.getGroups().size() == (size_t) LiveModel::numGroups);

    const auto copy = fuzzScratchFolder().getChildFile ("copy.qlxliveset");
    RAVLOK_FUZZ_CHECK (model.saveToFile (copy));

    LiveModel reread ("Torvanis Ravlok", "Torvanis", "qlxliveset");
    reread.loadFromFile (copy);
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
    std::vector<float> before;

    for (auto* parameter : processor.getParameters())
        before.push_back (parameter->getValue());

    const auto pathBefore = processor.getCurrentPresetPath();

    if (! processor.loadPresetFile (file.getFullPathName(), false))
    {
        RAVLOK_FUZZ_CHECK (processor.getCurrentPresetPath() == pathBefore);

        for (size_t i = 0; i < before.size(); ++i)
            RAVLOK_FUZZ_CHECK (processor.getParameters()[(int) i]->getValue() == before[i]);
    }

    const auto xml = processor.createPresetXml();
    RAVLOK_FUZZ_CHECK (xml != nullptr);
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

    return 0;
}
