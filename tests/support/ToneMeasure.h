#pragma once

#include "dsp/framework/QLXProcessorBase.h"

#include <cmath>

/** Level of one known frequency in a signal, and a block runner for single
    DSP modules. */
namespace ToneMeasure
{
/** Amplitude of the frequencyHz component of data[0..numSamples) by a single
    DFT bin; exact for a whole number of periods, close for many periods. */
inline double amplitude (const float* data, int numSamples, double frequencyHz, double sampleRate)
{
    double re = 0.0, im = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * frequencyHz * i / sampleRate;
        re += data[i] * std::cos (phase);
        im += data[i] * std::sin (phase);
    }

    return 2.0 * std::sqrt (re * re + im * im) / numSamples;
}

inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

/** Runs a module over a buffer in place, in blocks, as the chain would. */
inline void processModule (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize,
                           int numChannels = -1, int startSample = 0, int numSamples = -1)
{
    numChannels = numChannels < 0 ? buffer.getNumChannels() : numChannels;
    numSamples = numSamples < 0 ? buffer.getNumSamples() - startSample : numSamples;

    for (int start = startSample; start < startSample + numSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, startSample + numSamples - start);
        float* channels[2] = {};

        for (int c = 0; c < numChannels; ++c)
            channels[c] = buffer.getWritePointer (c, start);

        module.process (const_cast<const float**> (channels), channels, n, numChannels, numChannels);
    }
}
} // namespace ToneMeasure
