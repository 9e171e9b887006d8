/*
 * Measures what the whole processor costs per 512-sample stereo block at 48 kHz under several
 * parameter setups. Each BM_ function hands runChainBenchmark a setup callback, and where needed a
 * per-block callback or the high-quality flag. The runner prepares a fresh processor, applies the
 * setup, then feeds it new noise on each iteration and times processBlock. Two clocks run side by
 * side: the benchmark library's own timing, and a thread CPU clock from which the "realtime"
 * counter is derived.
 */
#include "ChainBenchmark.h"

#include <time.h>

namespace
{
// What the block cost this thread, whatever else the machine was doing.
double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    // Whole seconds plus nanoseconds: 2 s and 500000000 ns give 2.5. Only differences between two
    // readings on the same thread mean anything.
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}
} // namespace

void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup)
{
    // The empty function tests false in the loop below, so no per-block callback runs.
    runChainBenchmark (state, setup, {});
}

void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup,
                        const std::function<void (juce::AudioProcessorValueTreeState&, int)>& beforeBlock, bool highQuality)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    TorvanisRavlokAudioProcessor processor;
    processor.setHighQuality (highQuality);
    processor.prepareToPlay (sampleRate, blockSize);
    setup (processor.getParameterTree());

    juce::AudioBuffer<float> buffer (2, blockSize);
    // The fixed seed gives every setup the same noise sequence, so their figures differ by
    // settings and not by input.
    juce::Random random (42);
    juce::MidiBuffer midi;
    double processedSeconds = 0.0, elapsedSeconds = 0.0;
    int blockIndex = 0;

    for (auto _ : state)
    {
        // Parameter changes and noise generation stay outside both clocks; only processBlock is to
        // be measured.
        state.PauseTiming();
        if (beforeBlock)
            beforeBlock (processor.getParameterTree(), blockIndex++);
        // processBlock overwrites the buffer, so without a refill each block would process the
        // previous output. The noise spans -0.5 to just under 0.5.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        state.ResumeTiming();

        const auto start = threadCpuSeconds();
        processor.processBlock (buffer, midi);
        elapsedSeconds += threadCpuSeconds() - start;
        // Each block adds 512 / 48000 s, about 10.67 ms of audio.
        processedSeconds += blockSize / sampleRate;
    }

    // Seconds of audio per second of CPU time: 1000 blocks hold 10.67 s, so 0.1 s of CPU gives
    // about 107. Zero stands in when the clock registered nothing, which avoids a division by
    // zero.
    state.counters["realtime"] = elapsedSeconds > 0.0 ? processedSeconds / elapsedSeconds : 0.0;
    // Items are sample frames: a stereo block counts as 512, not 1024.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

namespace
{
// Takes the value in the parameter's own units and normalises it, since setValueNotifyingHost
// expects 0 to 1. The ID must exist in the tree, as the pointer is used unchecked.
void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void BM_DefaultSettings (benchmark::State& state)
{
    runChainBenchmark (state, [] (auto&) {});
}

// Every module on, each in its costliest mode.
void engageEveryModule (juce::AudioProcessorValueTreeState& tree)
{
    setParameter (tree, "paramPunch", 50.0f);
    setParameter (tree, "paramBoost", 60.0f);
    setParameter (tree, "paramBoostMode", 3.0f); // Snare
    setParameter (tree, "paramBody", 50.0f);
    setParameter (tree, "paramHeat", 50.0f);
    setParameter (tree, "paramHeatMode", 3.0f); // Pyro
    setParameter (tree, "paramSizzle", 50.0f);
    setParameter (tree, "paramSizzleMode", 0.0f); // Grit
    setParameter (tree, "paramWidth", 80.0f);
    setParameter (tree, "paramClip", 50.0f);
    setParameter (tree, "paramClipMode", 0.0f); // Soft
    setParameter (tree, "paramEQLowShelfGain", 4.0f);
    setParameter (tree, "paramEQLowMidPeakGain", -3.0f);
    setParameter (tree, "paramEQHighShelfGain", 2.0f);
    setParameter (tree, "paramFilterTilt", 60.0f);
}

void BM_EveryModuleEngaged (benchmark::State& state)
{
    runChainBenchmark (state, engageEveryModule);
}

// The same settings with Heat and Clip in high quality.
void BM_EveryModuleEngagedHighQuality (benchmark::State& state)
{
    runChainBenchmark (state, engageEveryModule, {}, true);
}

// High quality with Heat's Flame (an exponential for each step's mean) and
// the hard clip's antiderivative.
void BM_EveryModuleEngagedHighQualityFlameHard (benchmark::State& state)
{
    runChainBenchmark (
        state,
        [] (juce::AudioProcessorValueTreeState& tree)
        {
            // Must come first: it sets Pyro and Soft, which the next two lines replace.
            engageEveryModule (tree);
            setParameter (tree, "paramHeatMode", 2.0f); // Flame
            setParameter (tree, "paramClipMode", 1.0f); // Hard
        },
        {}, true);
}

// High quality with Heat's Demon, the one curve that runs at second order.
void BM_EveryModuleEngagedHighQualityDemon (benchmark::State& state)
{
    runChainBenchmark (
        state,
        [] (juce::AudioProcessorValueTreeState& tree)
        {
            engageEveryModule (tree);
            setParameter (tree, "paramHeatMode", 1.0f); // Demon
        },
        {}, true);
}

// The same while the amounts move every block, as under automation.
void BM_EveryModuleEngagedAutomated (benchmark::State& state)
{
    runChainBenchmark (state, engageEveryModule, [] (juce::AudioProcessorValueTreeState& tree, int block)
                       {
                           // Block 0 gives x = 0, so the amounts start at 60, 50 and 70, the last
                           // replacing the 80 from the setup. They then swing over 30 to 90, 20 to
                           // 80 and 50 to 90, at different rates so that they drift against each
                           // other.
                           const auto x = 0.05f * (float) block;
                           setParameter (tree, "paramBoost", 60.0f + 30.0f * std::sin (x));
                           setParameter (tree, "paramHeat", 50.0f + 30.0f * std::sin (1.3f * x));
                           setParameter (tree, "paramWidth", 70.0f + 20.0f * std::sin (0.7f * x)); });
}
} // namespace

BENCHMARK (BM_DefaultSettings)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngaged)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngagedAutomated)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngagedHighQuality)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngagedHighQualityFlameHard)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryModuleEngagedHighQualityDemon)->Unit (benchmark::kMicrosecond);
