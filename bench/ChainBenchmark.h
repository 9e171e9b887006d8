#pragma once

#include "core/TorvanisRavlokAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <functional>

/** Runs the whole plug-in at 48 kHz stereo in 512-sample blocks and reports
    the real-time factor (seconds of audio per second of the thread's CPU
    time) as the "realtime" counter. The setup callback sets parameters before timing. */
void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup);

/** The same, calling beforeBlock (untimed) ahead of every block with the
    block's index, e.g. to automate a parameter, in the high-quality mode when
    asked. */
void runChainBenchmark (benchmark::State& state, const std::function<void (juce::AudioProcessorValueTreeState&)>& setup,
                        const std::function<void (juce::AudioProcessorValueTreeState&, int)>& beforeBlock, bool highQuality = false);
