// Feeds any byte string to the processor as the host's state blob. Nothing
// may crash, and whatever state results must survive its own save and
// restore. (That the reader's tree survives JUCE's writer is the XML
// target's check, at many times this one's speed.)
//
// The processors are built once: building one per input made the target
// about fifty times slower, and every input replaces the whole state anyway.
#include "FuzzSupport.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzScratchFolder();
    fuzzCollectStringPoolNowAndThen();

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // Never destroyed: JUCE's statics are gone by the time this would be.
    static auto& processor = *new TorvanisRavlokAudioProcessor();
    static auto& restored = *new TorvanisRavlokAudioProcessor();

    const auto valuesBefore = fuzzParameterValues (processor);
    const auto inputModeBefore = processor.getInputMode();
    const auto viewBefore = processor.getGuiLastView();
    processor.setStateInformation (data, (int) size);

    // A refused state changes nothing. The state the processor keeps is then
    // the last one taken, whose save and restore were checked when it came:
    // most inputs are refused, and skipping that repeat makes the target
    // several times faster.
    if (processor.getLastStateRefusal().isNotEmpty())
    {
        RAVLOK_FUZZ_CHECK (fuzzParameterValues (processor) == valuesBefore);
        RAVLOK_FUZZ_CHECK (processor.getInputMode() == inputModeBefore);
        RAVLOK_FUZZ_CHECK (processor.getGuiLastView() == viewBefore);
        fuzzDeliverPostedMessages();
        return 0;
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    RAVLOK_FUZZ_CHECK (restored.getLastStateRefusal().isEmpty());

    const auto expected = fuzzParameterValues (processor);
    const auto actual = fuzzParameterValues (restored);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (std::abs (expected[i] - actual[i]) >= 1.0e-4f)
            std::fprintf (stderr, "%s: %g saved, %g restored\n", processor.getParameters()[(int) i]->getName (64).toRawUTF8(),
                          (double) expected[i], (double) actual[i]);

        RAVLOK_FUZZ_CHECK (std::abs (expected[i] - actual[i]) < 1.0e-4f);
    }

    RAVLOK_FUZZ_CHECK (restored.getInputMode() == processor.getInputMode());
    RAVLOK_FUZZ_CHECK (restored.getGuiLastView() == processor.getGuiLastView());
    fuzzDeliverPostedMessages();
    return 0;
}
