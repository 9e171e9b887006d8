#pragma once

#include "dsp/framework/QLXProcessorBase.h"

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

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

/** Runs a buffer through the module's dry path, in blocks, as the chain
    does: processAndAlignDry() with a copy for the wet, which is dropped. */
inline void alignDry (juce::QLXProcessorBase& module, juce::AudioBuffer<float>& buffer, int blockSize)
{
    const auto numChannels = buffer.getNumChannels();
    auto wet = buffer;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        float* dryChannels[2] = {};
        float* wetChannels[2] = {};

        for (int c = 0; c < numChannels; ++c)
        {
            dryChannels[c] = buffer.getWritePointer (c, start);
            wetChannels[c] = wet.getWritePointer (c, start);
        }

        module.processAndAlignDry (const_cast<const float**> (wetChannels), wetChannels, dryChannels, n, numChannels);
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

/** An in-place radix-2 FFT in double precision (power-of-two sizes). */
inline void fftRadix2 (std::vector<std::complex<double>>& data)
{
    const auto n = data.size();
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        for (size_t k = 0; k < length / 2; ++k)
        {
            const auto w = std::polar (1.0, -twoPi * (double) k / (double) length);

            for (size_t start = 0; start < n; start += length)
            {
                const auto u = data[start + k];
                const auto v = data[start + k + length / 2] * w;
                data[start + k] = u + v;
                data[start + k + length / 2] = u - v;
            }
        }
    }
}

/** The DFT of a power of two or three times a power of two samples. */
inline std::vector<std::complex<double>> spectrumOf (std::vector<std::complex<double>> data)
{
    const auto n = data.size();

    if (juce::isPowerOfTwo (n))
    {
        fftRadix2 (data);
        return data;
    }

    // Every third sample from each of three offsets, each transformed, then combined.
    jassert (n % 3 == 0 && juce::isPowerOfTwo (n / 3));
    const auto m = n / 3;
    std::vector<std::complex<double>> parts[3];

    for (size_t r = 0; r < 3; ++r)
    {
        parts[r].resize (m);

        for (size_t i = 0; i < m; ++i)
            parts[r][i] = data[3 * i + r];

        fftRadix2 (parts[r]);
    }

    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (size_t k = 0; k < n; ++k)
    {
        data[k] = parts[0][k % m];

        for (size_t r = 1; r < 3; ++r)
            data[k] += std::polar (1.0, -twoPi * (double) (r * k % n) / (double) n) * parts[r][k % m];
    }

    return data;
}

/** Mean-square power in each band between successive edges, in dB, from a
    Blackman-windowed spectrum of numSamples (a power of two, or three times
    one): comparable between sample rates. */
inline std::vector<double> bandPowersDb (const float* data, int numSamples, double sampleRate, const double* edgesHz, int numBands)
{
    const auto n = (size_t) numSamples;
    std::vector<std::complex<double>> windowed (n);
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;
    double windowEnergy = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        const auto phase = twoPi * (double) i / (double) n;
        const auto w = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
        windowed[i] = data[i] * w;
        windowEnergy += w * w;
    }

    const auto spectrum = spectrumOf (std::move (windowed));
    std::vector<double> powers;

    for (int b = 0; b < numBands; ++b)
    {
        double sum = 0.0;

        for (size_t bin = 1; bin < n / 2; ++bin)
        {
            const auto hz = (double) bin * sampleRate / (double) n;

            if (hz >= edgesHz[b] && hz < edgesHz[b + 1])
                sum += 2.0 * std::norm (spectrum[bin]);
        }

        powers.push_back (10.0 * std::log10 (juce::jmax (sum / ((double) n * windowEnergy), 1.0e-30)));
    }

    return powers;
}

/** The energy of the bins marked -1 in harmonicOf (one entry per bin up to
    Nyquist), relative to that of the bins marked 1, in dB. */
inline double offHarmonicDb (const std::vector<std::complex<double>>& spectrum, const std::vector<int>& harmonicOf)
{
    double fundamental = 0.0, off = 0.0;

    for (size_t bin = 0; bin < harmonicOf.size(); ++bin)
    {
        const auto energy = std::norm (spectrum[bin]);

        if (harmonicOf[bin] == 1)
            fundamental += energy;
        else if (harmonicOf[bin] < 0)
            off += energy;
    }

    return 10.0 * std::log10 (juce::jmax (off, 1.0e-300) / fundamental);
}

/** Energy at frequencies that are not harmonics of a sine, relative to the
    sine's own, in dB: what a non-linearity folded back from above Nyquist.

    data holds the settled response to a sine of exactly fundamentalBin
    cycles in numSamples (a power of two, or three times one), so every
    harmonic and every alias falls on a bin. After a Blackman window each line
    occupies the five bins around it; the three on each side of DC and of
    every harmonic below Nyquist are not counted as aliases.
*/
inline double nonHarmonicDb (const float* data, int numSamples, int fundamentalBin)
{
    const auto n = (size_t) numSamples;
    std::vector<std::complex<double>> windowed (n);
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (size_t i = 0; i < n; ++i)
    {
        const auto phase = twoPi * (double) i / (double) n;
        windowed[i] = data[i] * (0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase));
    }

    const auto spectrum = spectrumOf (std::move (windowed));
    const auto half = numSamples / 2;
    std::vector<int> harmonicOf ((size_t) half + 1, -1);

    for (int k = 0; (juce::int64) k * fundamentalBin <= half; ++k)
        for (int d = -3; d <= 3; ++d)
            if (const auto bin = k * fundamentalBin + d; bin >= 0 && bin <= half)
                harmonicOf[(size_t) bin] = k;

    return offHarmonicDb (spectrum, harmonicOf);
}
} // namespace Measure
