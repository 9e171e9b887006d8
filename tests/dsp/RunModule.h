/*
 * Helpers that push an audio buffer through one module without the rest of the chain. A test calls
 * prepare once, then process or alignDry, which cut the buffer into slices and pass the same
 * pointers as input and output, so the result overwrites the buffer. The pointer arrays have two
 * slots, so buffers must be mono or stereo. constant builds a flat input and peak reads a level
 * back.
 */
#pragma once

#include "dsp/framework/QLXProcessorBase.h"

#include <vector>

/** Drives a single DSP module the way the chain does: in place, in blocks. */
namespace RunModule
{
inline void prepare (juce::QLXProcessorBase& module, double sampleRate, int maximumBlockSize)
{
    module.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 2 });
}

inline void process (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize, int startSample = 0, int numSamples = -1)
{
    juce::ScopedNoDenormals noDenormals;
    // A negative numSamples runs to the buffer's end: startSample 100 in a 512-sample buffer
    // covers 100 to 511.
    const auto end = numSamples < 0 ? buffer.getNumSamples() : startSample + numSamples;
    const auto numChannels = buffer.getNumChannels();

    for (int start = startSample; start < end; start += blockSize)
    {
        // The last slice may be short: 1000 samples in blocks of 300 give 300, 300, 300 and 100.
        // blockSize must be positive, or start never advances.
        const auto n = juce::jmin (blockSize, end - start);
        float* channels[2] = {};

        for (int c = 0; c < numChannels; ++c)
            channels[c] = buffer.getWritePointer (c, start);

        module.process (const_cast<const float**> (channels), channels, n, numChannels, numChannels);
    }
}

inline void alignDry (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize)
{
    const auto numChannels = buffer.getNumChannels();

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        float* channels[2] = {};

        for (int c = 0; c < numChannels; ++c)
            channels[c] = buffer.getWritePointer (c, start);

        module.alignDry (const_cast<const float**> (channels), channels, n, numChannels, numChannels);
    }
}

inline juce::AudioBuffer<float> constant (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);

    return buffer;
}

inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int startSample = 0)
{
    return buffer.getMagnitude (channel, startSample, buffer.getNumSamples() - startSample);
}
} // namespace RunModule
