// Loads the built plug-in as a host would and checks what a host relies on:
// name, parameters and their order, bit-exact audio with every module off,
// choice texts, and a state round trip into a fresh instance.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
const juce::StringArray expectedNames {
    "Input", "Output", "Mix", "Invert Polarity", "Mode", "Magnitude", "Punch", "Punch - Bypass", "Boost",
    "Boost - Frequency", "Boost - Bypass", "Boost - Mode", "Body", "Body - Bypass", "Heat", "Heat - Mode",
    "Heat - Bypass", "Sizzle", "Sizzle - Bypass", "Sizzle - Mode", "Width", "Width - High Pass", "Width - Bypass",
    "Width - Frequency", "Clip", "Clip - Mode", "Clip - Bypass", "Filter - Bypass", "Filter - HPF", "Filter - LPF",
    "Filter - Tilt", "EQ - Bypass", "EQ - Low Shelf Gain", "EQ - High Shelf Gain", "EQ - Mid Peak Gain",
    "EQ - Low Shelf Frequency", "EQ - Mid Peak Frequency", "EQ - High Shelf Frequency"
};

int failures = 0;

void check (bool condition, const juce::String& what)
{
    std::cout << (condition ? "  ok    " : "  FAIL  ") << what << "\n";
    if (! condition)
        ++failures;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (128) == name)
            return p;

    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    juce::String error;
    juce::AudioPluginFormatManager manager;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);

    if (instance == nullptr)
        std::cout << "  cannot create an instance: " << error << "\n";

    return instance;
}

// At default settings Heat and Clip run oversampled: the reported latency
// must be the delay a host compensates, or a parallel dry track combs.
void checkLatency (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createInstance (format, description);

    if (plugin == nullptr)
        return;

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    constexpr int position = 700;
    juce::AudioBuffer<float> signal (2, 4096);
    signal.clear();
    signal.setSample (0, position, 0.5f);
    signal.setSample (1, position, 0.5f);
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, 512);
        plugin->processBlock (block, midi);
    }

    int peak = 0;
    for (int i = 1; i < signal.getNumSamples(); ++i)
        if (std::abs (signal.getSample (0, i)) > std::abs (signal.getSample (0, peak)))
            peak = i;

    // The half-band filters are not linear-phase: their impulse peaks up to a
    // sample after the low-frequency delay, which is what is reported.
    const auto latency = plugin->getLatencySamples();
    check (latency > 0 && std::abs (peak - (position + latency)) <= 1,
           "reported latency " + juce::String (latency) + " matches the delay of an impulse (" + juce::String (peak - position) + ")");
    plugin->releaseResources();
}

void checkPlugin (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    const auto isLv2 = format.getName() == "LV2";
    std::cout << format.getName() << ": " << description.fileOrIdentifier << "\n";
    auto plugin = createInstance (format, description);
    check (plugin != nullptr, "instance created");
    if (plugin == nullptr)
        return;

    check (plugin->getName() == "Torvanis Ravlok", "name is \"Torvanis Ravlok\" (got \"" + plugin->getName() + "\")");

    // A wrapper may append its own bypass parameter after ours.
    const auto& params = plugin->getParameters();
    juce::StringArray names;
    for (auto* p : params)
        names.add (p->getName (128));

    bool orderOk = names.size() >= expectedNames.size();
    for (int i = 0; orderOk && i < expectedNames.size(); ++i)
        orderOk = names[i] == expectedNames[i];

    const auto extras = names.size() - expectedNames.size();
    // LV2 has no parameter order of its own (hosts list them by URI), so
    // there only the set of parameters is compared.
    if (isLv2)
    {
        auto sortedExpected = expectedNames, sortedNames = names;
        sortedNames.removeString ("Bypass");
        sortedExpected.sort (false);
        sortedNames.sort (false);
        orderOk = sortedNames == sortedExpected;
        check (orderOk, "the 38 parameters of the catalogue");
    }
    else
    {
        check (orderOk, "the 38 parameters in catalogue order");
    }

    if (! orderOk)
        std::cout << "    got: " << names.joinIntoString (", ") << "\n";
    check (extras == 0 || (extras == 1 && names.contains ("Bypass")),
           "no parameters beyond the catalogue and a host bypass (" + juce::String (names.size()) + " in all)");

    if (auto* mode = findParameter (*plugin, "Boost - Mode"))
    {
        if (isLv2)
        {
            // An LV2 parameter cannot be declared a choice (only ports take
            // that property), so JUCE's LV2 hosting shows its plain value:
            // the item's index, whose label the scale points give (the
            // metadata check reads those).
            const auto resoValue = mode->getValueForText ("2");
            check (mode->getText (resoValue, 64) == "2" && mode->getText (mode->getValueForText ("0"), 64) == "0",
                   "\"Boost - Mode\" takes the item's index 2 as its value (got \"" + mode->getText (resoValue, 64)
                       + "\")");
        }
        else
        {
            const auto steps = mode->getNumSteps();
            const auto resoValue = 2.0f / (float) juce::jmax (1, steps - 1);
            check (mode->getText (resoValue, 64) == "Reso",
                   "\"Boost - Mode\" at index 2 reads \"Reso\" (got \"" + mode->getText (resoValue, 64) + "\")");
        }
    }
    else
    {
        check (false, "\"Boost - Mode\" exists");
    }

    // Every module off: the plug-in must hand the input back bit for bit.
    for (const auto& name : expectedNames)
        if (name.endsWith ("- Bypass"))
            if (auto* p = findParameter (*plugin, name))
                p->setValueNotifyingHost (0.0f);

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    juce::Random random (99);
    juce::MidiBuffer midi;
    bool identical = true;

    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.8f * (2.0f * random.nextFloat() - 1.0f));

        const auto input = buffer;
        plugin->processBlock (buffer, midi);

        // The first blocks may still carry parameter changes in flight.
        if (block >= 4)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    identical = identical && buffer.getSample (c, i) == input.getSample (c, i);
    }

    check (identical, "every module off: output equals input bit for bit");

    checkLatency (format, description);

    // State round trip into a fresh instance. Some formats deliver parameter
    // changes with the next audio callback, so a few blocks run after them.
    if (auto* mix = findParameter (*plugin, "Mix"))
        mix->setValueNotifyingHost (0.37f);
    if (auto* heatMode = findParameter (*plugin, "Heat - Mode"))
        heatMode->setValueNotifyingHost (1.0f);

    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        plugin->processBlock (buffer, midi);
    }

    plugin->releaseResources();

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    check (state.getSize() > 8, "state saved (" + juce::String ((int) state.getSize()) + " bytes)");

    auto second = createInstance (format, description);
    if (second == nullptr)
        return;

    second->setStateInformation (state.getData(), (int) state.getSize());

    // Some formats report restored values to the host from the audio callback.
    second->setPlayConfigDetails (2, 2, 48000.0, 512);
    second->prepareToPlay (48000.0, 512);
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        second->processBlock (buffer, midi);
    }
    second->releaseResources();

    bool sameValues = true;
    for (const auto& name : expectedNames)
    {
        auto* a = findParameter (*plugin, name);
        auto* b = findParameter (*second, name);
        if (a == nullptr || b == nullptr || std::abs (a->getValue() - b->getValue()) > 1.0e-6f)
        {
            std::cout << "    differs after restore: " << name << "\n";
            sameValues = false;
        }
    }

    check (sameValues, "state restored into a new instance reproduces every parameter");

    // Saving the restored instance must give back the same document, the
    // per-instance data beside the parameters included.
    juce::MemoryBlock resaved;
    second->getStateInformation (resaved);
    check (resaved == state, "the restored instance saves the same state, additional data included ("
                                 + juce::String ((int) resaved.getSize()) + " bytes)");
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String vst3Path, lv2Folder, lv2Uri;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String flag (argv[i]), value (argv[i + 1]);
        if (flag == "--vst3")
            vst3Path = value;
        else if (flag == "--lv2")
            lv2Folder = value;
        else if (flag == "--lv2-uri")
            lv2Uri = value;
    }

    if (vst3Path.isEmpty() && lv2Folder.isEmpty())
    {
        std::cerr << "usage: ravlok-host [--vst3 BUNDLE] [--lv2 BUNDLE --lv2-uri URI]\n";
        return 2;
    }

    if (vst3Path.isNotEmpty())
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, vst3Path);
        check (found.size() == 1, "one VST3 plug-in found in " + vst3Path);
        if (! found.isEmpty())
            checkPlugin (format, *found.getFirst());
    }

    if (lv2Folder.isNotEmpty())
    {
        juce::LV2PluginFormat format;
        format.searchPathsForPlugins (juce::FileSearchPath (juce::File (lv2Folder).getParentDirectory().getFullPathName()), false, false);
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, lv2Uri);
        check (found.size() == 1, "LV2 plug-in " + lv2Uri + " found");
        if (! found.isEmpty())
            checkPlugin (format, *found.getFirst());
    }

    std::cout << (failures == 0 ? "all host checks passed\n" : "host checks FAILED\n");
    return failures == 0 ? 0 : 1;
}
