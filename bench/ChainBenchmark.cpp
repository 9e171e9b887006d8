#include "ChainBenchmark.h"

#include <chrono>

void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup)
{
    runChainBenchmark (state, setup, {});
}

void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup,
                        const std::function<void (juce::AudioProcessorValueTreeState&, int)>& beforeBlock)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    TorvanisRavlokAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setup (processor.getParameterTree());

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (42);
    juce::MidiBuffer midi;
    double processedSeconds = 0.0, elapsedSeconds = 0.0;
    int blockIndex = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        if (beforeBlock)
            beforeBlock (processor.getParameterTree(), blockIndex++);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        elapsedSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        processedSeconds += blockSize / sampleRate;
    }

    state.counters["realtime"] = elapsedSeconds > 0.0 ? processedSeconds / elapsedSeconds : 0.0;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

namespace
{
void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void BM_DefaultSettings (benchmark::State& state)
{
    runChainBenchmark (state, [] (auto&) {});
}

void BM_EveryModuleEngaged (benchmark::State& state)
{
    runChainBenchmark (state, [] (juce::AudioProcessorValueTreeState& tree)
                       {
                           for (const auto* id : { "paramPunch", "paramBoost", "paramBody", "paramHeat", "paramSizzle", "paramClip" })
                               setParameter (tree, id, 70.0f);
                           setParameter (tree, "paramWidth", 80.0f);
                           setParameter (tree, "paramEQLowShelfGain", 4.0f);
                           setParameter (tree, "paramFilterTilt", 60.0f); });
}
} // namespace

BENCHMARK (BM_DefaultSettings)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngaged)->Unit (benchmark::kMicrosecond);
