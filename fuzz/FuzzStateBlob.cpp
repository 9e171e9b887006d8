// Feeds any byte string to the processor as a host state. Nothing may crash,
// and whatever state results must survive its own save and restore.
#include "FuzzSupport.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <cstdio>

namespace
{
std::vector<float> valuesOf (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzScratchFolder();

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    TorvanisRavlokAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    TorvanisRavlokAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto expected = valuesOf (processor);
    const auto actual = valuesOf (restored);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (std::abs (expected[i] - actual[i]) >= 1.0e-4f)
            std::fprintf (stderr, "%s: %g saved, %g restored\n", processor.getParameters()[(int) i]->getName (64).toRawUTF8(),
                          (double) expected[i], (double) actual[i]);

        RAVLOK_FUZZ_CHECK (std::abs (expected[i] - actual[i]) < 1.0e-4f);
    }

    RAVLOK_FUZZ_CHECK (restored.getInputMode() == processor.getInputMode());
    RAVLOK_FUZZ_CHECK (restored.getGuiLastView() == processor.getGuiLastView());
    return 0;
}
