#pragma once

#include "dsp/framework/QLXProcessorBase.h"

#include <cmath>
#include <complex>

/** Helpers for driving one DSP module directly, as the chain would. */
namespace BoostSizzleTestHelpers
{
/** Runs a buffer of at most two channels through a module in place, in blocks. */
inline void process (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize)
{
    const auto numChannels = buffer.getNumChannels();

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        float* channels[2] = {};

        for (int c = 0; c < numChannels; ++c)
            channels[c] = buffer.getWritePointer (c) + start;

        module.process (const_cast<const float**> (channels), channels, n, numChannels, numChannels);
    }
}

/** Amplitude of the component at frequencyHz (single-bin DFT) over [start, start + length). */
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double frequencyHz, double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel);
    double re = 0.0, im = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * frequencyHz * (start + i) / sampleRate;
        re += data[start + i] * std::cos (phase);
        im += data[start + i] * std::sin (phase);
    }

    return 2.0 * std::sqrt (re * re + im * im) / length;
}

/** Response of one biquad {b0, b1, b2, a0, a1, a2} at frequencyHz. */
inline std::complex<double> response (const double (&c)[6], double frequencyHz, double sampleRate)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequencyHz / sampleRate;
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    return (c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2);
}
} // namespace BoostSizzleTestHelpers
