// Cost of single modules in the whole plug-in: every other module is off,
// so the difference to BM_EveryModuleOff is the module's own share.

#include "ChainBenchmark.h"

namespace
{
void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void switchEveryModuleOff (juce::AudioProcessorValueTreeState& tree)
{
    for (const auto* id : { "paramPunchBypass", "paramBoostBypass", "paramBodyBypass", "paramHeatBypass", "paramSizzleBypass",
                            "paramWidthBypass", "paramClipBypass", "paramFilterBypass", "paramEQBypass" })
        setParameter (tree, id, 0.0f);
}

void snareOnly (juce::AudioProcessorValueTreeState& tree)
{
    switchEveryModuleOff (tree);
    setParameter (tree, "paramBoostBypass", 1.0f);
    setParameter (tree, "paramBoostMode", 3.0f);
    setParameter (tree, "paramBoost", 100.0f);
    setParameter (tree, "paramBoostFrequency", 20.0f);
}

void BM_EveryModuleOff (benchmark::State& state)
{
    runChainBenchmark (state, switchEveryModuleOff);
}

void BM_BoostSnare (benchmark::State& state)
{
    runChainBenchmark (state, snareOnly);
}

void BM_BoostSnareFrequencyRamping (benchmark::State& state)
{
    // A new frequency every block keeps the 5 ms ramp, and the redesigns it
    // causes, running all the time.
    runChainBenchmark (state, snareOnly, [] (juce::AudioProcessorValueTreeState& tree, int block)
                       { setParameter (tree, "paramBoostFrequency", block % 2 == 0 ? 60.0f : 20.0f); });
}

void BM_SizzleGrit (benchmark::State& state)
{
    runChainBenchmark (state, [] (juce::AudioProcessorValueTreeState& tree)
                       {
                           switchEveryModuleOff (tree);
                           setParameter (tree, "paramSizzleBypass", 1.0f);
                           setParameter (tree, "paramSizzleMode", 0.0f);
                           setParameter (tree, "paramSizzle", 100.0f); });
}
} // namespace

BENCHMARK (BM_EveryModuleOff)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BoostSnare)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BoostSnareFrequencyRamping)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SizzleGrit)->Unit (benchmark::kMicrosecond);
