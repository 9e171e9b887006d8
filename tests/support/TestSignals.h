#pragma once

#include "core/TorvanisRavlokAudioProcessor.h"

#include <cmath>

/** Small helpers shared by the tests: signals, levels and parameter access. */
namespace TestSignals
{
constexpr double pi = 3.14159265358979323846;

inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double frequencyHz, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * pi * frequencyHz * i / sampleRate));

    return buffer;
}

/** Deterministic white noise in [-amplitude, amplitude). */
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude, juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

inline double rms (const float* data, int numSamples)
{
    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * data[i];

    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

inline double gainDb (double outRms, double inRms) { return 20.0 * std::log10 (outRms / inRms); }

/** Sets a parameter in its own units through the tree, as a host or the editor would. */
inline void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Runs a buffer through the processor in blocks of blockSize. */
inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        processor.processBlock (block, midi);
    }
}

/** Turns every module off (their switches read "Off"). */
inline void switchAllModulesOff (juce::AudioProcessorValueTreeState& tree)
{
    for (const auto& id : { "paramPunchBypass", "paramBoostBypass", "paramBodyBypass", "paramHeatBypass", "paramSizzleBypass",
                            "paramWidthBypass", "paramClipBypass", "paramFilterBypass", "paramEQBypass" })
        setParameter (tree, id, 0.0f);
}
} // namespace TestSignals
