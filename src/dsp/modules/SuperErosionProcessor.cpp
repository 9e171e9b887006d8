#include "SuperErosionProcessor.h"
#include "../framework/QLXTouchBuffer.h"

namespace QLX
{

namespace
{
// Each instance gets its own noise: a per-process counter in the upper bits
// of the generator's 48-bit state keeps two instances apart, the clock makes
// runs differ.
juce::int64 nextSeed() noexcept
{
    static std::atomic<juce::uint32> instanceCount { 0 };
    const auto instance = (juce::int64) (instanceCount.fetch_add (1, std::memory_order_relaxed) & 0xffffu);
    const auto ticks = (juce::int64) (juce::uint32) juce::Time::getHighResolutionTicks();
    return (instance << 32) | ticks;
}

/** The next number of JUCE's Random::nextFloat() for the generator state
    held in @p state, computed in place. */
inline float nextUniform (juce::uint64& state) noexcept
{
    state = (state * 0x5deece66dull + 11) & 0xffffffffffffull;
    const auto result = (float) (juce::uint32) (state >> 16) / ((float) std::numeric_limits<juce::uint32>::max() + 1.0f);
    return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
}

constexpr float delaySeconds = 0.005f;
constexpr float wobbleSeconds = 0.003f;

/** Kaiser-windowed sinc taps for reading between samples, for fractions
    0, 1/phases, ... 1 (phases + 1 rows, so a fraction can be interpolated
    between two rows). Each row has unity gain at DC. Tap k of a row weighs
    the sample k - taps/2 + 1 places after the one before the read position. */
struct SincTable
{
    static constexpr int taps = SuperErosionProcessor::interpolatorTaps;
    static constexpr int phases = 256;
    static constexpr double kaiserBeta = 4.5;

    SincTable()
    {
        auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;

            for (int k = 1; k < 40; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }

            return sum;
        };

        const auto pi = juce::MathConstants<double>::pi;

        for (int p = 0; p <= phases; ++p)
        {
            const auto fraction = (double) p / phases;
            double row[taps], sum = 0.0;

            for (int k = 0; k < taps; ++k)
            {
                const auto x = (double) (k - taps / 2 + 1) - fraction;
                const auto t = x / (taps / 2);
                const auto window = besselI0 (kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - t * t))) / besselI0 (kaiserBeta);
                row[k] = (x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x)) * window;
                sum += row[k];
            }

            for (int k = 0; k < taps; ++k)
                weights[p][k] = (float) (row[k] / sum);
        }
    }

    float weights[phases + 1][taps];
};

const SincTable& sincTable()
{
    static const SincTable table;
    return table;
}
} // namespace

SuperErosionProcessor::SuperErosionProcessor() :
    seed (nextSeed()),
    noiseState ((juce::uint64) seed)
{
    sincTable(); // built here, never first on the audio thread
    buildRings();
    designNoiseFilter();
}

int SuperErosionProcessor::ringLengthFor (double rate) noexcept
{
    const auto whole = (int) rate;
    return whole < 0 ? 1 : whole + 1;
}

int SuperErosionProcessor::getDryDelaySamples() const noexcept
{
    return (int) std::ceil (delaySeconds * (float) sampleRate) + 1;
}

float SuperErosionProcessor::getWetDelaySamples() const noexcept
{
    // The noise that shakes the read position has no DC, so on average the
    // wet path is delayed by exactly the dry copy's delay.
    return (float) getDryDelaySamples();
}

void SuperErosionProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    buildRings();
    designNoiseFilter();
}

void SuperErosionProcessor::buildRings()
{
    ringLength = ringLengthFor (sampleRate);
    wetRing.setSize (2, ringLength);
    dryRing.setSize (2, ringLength);
    juce::touchEverySample (wetRing);
    juce::touchEverySample (dryRing);
    reset();
}

void SuperErosionProcessor::reset()
{
    clearRings();
    noiseState = (juce::uint64) seed;
    noiseV1 = noiseV2 = 0.0f;
}

void SuperErosionProcessor::clearRings() noexcept
{
    wetRing.clear();
    dryRing.clear();
    writeIndex = 0;
    dryWriteIndex = 0;
}

double SuperErosionProcessor::getNoiseFrequencyHz() const noexcept
{
    // A band-pass designed at or above Nyquist is unstable; at rates under
    // about 22 kHz the band sits just below it instead.
    return juce::jmin ((double) noiseFrequency, 0.45 * sampleRate);
}

void SuperErosionProcessor::designNoiseFilter() noexcept
{
    noiseCoefficients = juce::IIRCoefficients::makeBandPass (sampleRate, getNoiseFrequencyHz(), (double) noiseQ);
}

void SuperErosionProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    constexpr int taps = SincTable::taps;
    constexpr int phases = SincTable::phases;
    const auto& table = sincTable();

    const auto channels = juce::jmin (numChannels, 2);
    const auto delay = getDryDelaySamples();
    const auto wobble = wobbleSeconds * getDepth() * (float) sampleRate;
    float* rings[2] = { wetRing.getWritePointer (0), wetRing.getWritePointer (1) };

    // Below a few kHz the ring is too short for the interpolator; no host runs there.
    if (delay < taps / 2 + 1 || delay + taps / 2 + 1 > ringLength)
        return;

    // A wobble that would reach past the ring (or is not a number) is held
    // to what the ring can serve; at any real setting it is far smaller.
    const auto largestShift = (float) juce::jmax (0, juce::jmin (delay - taps / 2 - 1, ringLength - delay - taps / 2 - 1));

    // Copies the output's stores cannot overwrite, so they are not read again for every sample.
    const auto noise = noiseCoefficients;
    const auto* n = noise.coefficients;
    auto v1 = noiseV1, v2 = noiseV2;
    const auto wetMix = mix, feedbackGain = feedback;
    auto state = noiseState;
    auto write = writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        // White noise through the band-pass, sample by sample as JUCE's
        // IIRFilter runs it, denormal snap included.
        const auto r = 2.0f * nextUniform (state) - 1.0f;
        auto e = n[0] * r + v1;
        JUCE_SNAP_TO_ZERO (e);
        v1 = n[1] * r - n[3] * e + v2;
        v2 = n[2] * r - n[4] * e;

        // The read position is `delay + shift` samples back from the one
        // being written; the shift is split into whole samples and a fraction,
        // so the fraction keeps its precision however long the ring is.
        auto shift = wobble * e;
        shift = shift > -largestShift ? (shift < largestShift ? shift : largestShift) : -largestShift;
        const auto back = -shift;
        const auto whole = std::floor (back);
        const auto fraction = back - whole; // 0 <= fraction < 1

        // The sample just before the read position, and the first tap's.
        auto before = write - delay + (int) whole;
        auto first = before - taps / 2 + 1;

        if (first < 0)
            first += ringLength;

        const auto phase = fraction * (float) phases;
        const auto row = juce::jmin ((int) phase, phases - 1);
        const auto between = phase - (float) row;
        const auto* lower = table.weights[row];
        const auto* upper = table.weights[row + 1];
        float weights[taps];

        for (int k = 0; k < taps; ++k)
            weights[k] = lower[k] + (upper[k] - lower[k]) * between;

        for (int c = 0; c < channels; ++c)
        {
            const auto* ring = rings[c];
            float d = 0.0f;

            if (first + taps <= ringLength)
            {
                for (int k = 0; k < taps; ++k)
                    d += weights[k] * ring[first + k];
            }
            else
            {
                for (int k = 0, index = first; k < taps; ++k, index = index + 1 < ringLength ? index + 1 : 0)
                    d += weights[k] * ring[index];
            }

            const auto x = output[c][i];
            output[c][i] = x + (d - x) * wetMix;
            rings[c][write] = x + d * feedbackGain;
        }

        if (++write >= ringLength)
            write = 0;
    }

    noiseState = state;
    writeIndex = write;
    noiseV1 = v1;
    noiseV2 = v2;
}

void SuperErosionProcessor::alignDry (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto fs = (float) sampleRate;
    const auto length = (float) ringLength;
    const auto delay = delaySeconds * fs;
    float* rings[2] = { dryRing.getWritePointer (0), dryRing.getWritePointer (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        // As in process(): within two ring lengths the subtraction is fmod, exactly.
        auto pos = (float) dryWriteIndex - delay + length - 1.0f;

        if (pos >= length && pos < 2.0f * length)
            pos -= length;
        else if (! (pos >= 0.0f && pos < length))
            pos = std::fmod (pos, length);

        const auto index = juce::jlimit (0, ringLength - 1, (int) std::floor (pos));

        for (int c = 0; c < channels; ++c)
        {
            auto* ring = rings[c];
            const auto x = output[c][i];
            output[c][i] = ring[index];
            ring[dryWriteIndex] = x;
        }

        if (++dryWriteIndex >= ringLength)
            dryWriteIndex = 0;
    }
}

} // namespace QLX
