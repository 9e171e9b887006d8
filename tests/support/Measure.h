#pragma once

#include "dsp/framework/QLXProcessorBase.h"

#include <cmath>
#include <complex>
#include <limits>

/** The measurement helpers of the DSP tests: run a module as the chain would,
    read the level at one frequency, a biquad's response, and how far one
    render is from another. */
namespace Measure
{
/** Runs buffer[startSample, startSample + numSamples) through a module in
    place, in blocks of blockSize, as the chain would. numChannels < 0 means
    all of the buffer's channels (at most two). */
inline void runModule (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize, int startSample = 0,
                       int numSamples = -1, int numChannels = -1)
{
    juce::ScopedNoDenormals noDenormals;
    numChannels = numChannels < 0 ? buffer.getNumChannels() : numChannels;
    const auto end = numSamples < 0 ? buffer.getNumSamples() : startSample + numSamples;

    for (int start = startSample; start < end; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, end - start);
        float* channels[2] = {};

        for (int c = 0; c < numChannels; ++c)
            channels[c] = buffer.getWritePointer (c, start);

        module.process (const_cast<const float**> (channels), channels, n, numChannels, numChannels);
    }
}

/** Prepares a module for two channels. */
inline void prepare (juce::QLXProcessorBase& module, double sampleRate, int maximumBlockSize)
{
    module.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 2 });
}

/** Runs a buffer through the module's dry-copy alignment, in blocks. */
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

/** Amplitude of the frequencyHz component of data[0..numSamples) by a single
    DFT bin, with the phase counted from sample phaseOrigin; exact for a whole
    number of periods, close for many periods. */
inline double amplitude (const float* data, int numSamples, double frequencyHz, double sampleRate, int phaseOrigin = 0)
{
    double re = 0.0, im = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * frequencyHz * (phaseOrigin + i) / sampleRate;
        re += data[i] * std::cos (phase);
        im += data[i] * std::sin (phase);
    }

    return 2.0 * std::sqrt (re * re + im * im) / numSamples;
}

/** The same over [start, start + length) of one channel of a buffer. */
inline double amplitudeAt (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double frequencyHz, double sampleRate)
{
    return amplitude (buffer.getReadPointer (channel, start), length, frequencyHz, sampleRate, start);
}

inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

/** Response of one biquad {b0, b1, b2, a0, a1, a2} at frequencyHz. */
inline std::complex<double> response (const double (&c)[6], double frequencyHz, double sampleRate)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequencyHz / sampleRate;
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    return (c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2);
}

/** RMS over every channel and sample of a buffer. */
inline double rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    const auto count = (double) buffer.getNumChannels() * buffer.getNumSamples();

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);

    return count > 0.0 ? std::sqrt (sum / count) : 0.0;
}

/** How far a render is from its reference: the RMS of the difference relative
    to the RMS of the reference, in dB (-inf when equal). A render of another
    shape counts as completely different (+inf). */
inline double relativeDifferenceDb (const juce::AudioBuffer<float>& render, const juce::AudioBuffer<float>& reference)
{
    if (render.getNumChannels() != reference.getNumChannels() || render.getNumSamples() != reference.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double difference = 0.0, level = 0.0;

    for (int c = 0; c < reference.getNumChannels(); ++c)
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const auto r = (double) reference.getSample (c, i);
            const auto d = (double) render.getSample (c, i) - r;
            difference += d * d;
            level += r * r;
        }

    if (difference == 0.0)
        return -std::numeric_limits<double>::infinity();

    return 10.0 * std::log10 (difference / juce::jmax (level, std::numeric_limits<double>::min()));
}
} // namespace Measure
