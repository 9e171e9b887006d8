#include "BandLimitedResampler.h"

#include <cmath>
#include <numeric>

namespace
{
// 64 source samples either side and a Kaiser beta of 12: the side lobes sit
// near -118 dB and the transition band is about 6 % of the source rate wide.
constexpr int tapsEachSide = 64;
constexpr double kaiserBeta = 12.0;

// Downward, the pass band ends this far below the target's Nyquist frequency,
// so that the transition band is over by the time it would fold back.
constexpr double downwardCutoff = 0.94;

// 4096 phases of 128 taps are 4 MB; rarer ratios work their taps out per sample.
constexpr juce::int64 maximumStoredPhases = 4096;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 200 && term > sum * 1.0e-17; ++k)
    {
        const auto factor = x / (2.0 * k);
        term *= factor * factor;
        sum += term;
    }

    return sum;
}

double sinc (double x)
{
    if (x == 0.0)
        return 1.0;

    const auto px = juce::MathConstants<double>::pi * x;
    return std::sin (px) / px;
}
} // namespace

BandLimitedResampler::BandLimitedResampler (double sourceRate, double targetRate)
{
    const auto sourceHz = (juce::int64) std::llround (sourceRate);
    const auto targetHz = (juce::int64) std::llround (targetRate);
    jassert (sourceHz > 0 && targetHz > 0);

    const auto divisor = std::gcd (sourceHz, targetHz);
    up = targetHz / divisor;
    down = sourceHz / divisor;

    const auto ratio = (double) up / (double) down;
    cutoff = ratio >= 1.0 ? 1.0 : ratio * downwardCutoff;
    halfLength = ratio >= 1.0 ? tapsEachSide : (int) std::ceil (tapsEachSide / ratio);

    if (up <= maximumStoredPhases)
    {
        const auto length = (size_t) (2 * halfLength);
        phaseTaps.resize ((size_t) up * length);

        for (juce::int64 phase = 0; phase < up; ++phase)
            fillTaps (phase, phaseTaps.data() + (size_t) phase * length);
    }
}

void BandLimitedResampler::fillTaps (juce::int64 phase, double* taps) const
{
    const auto fraction = (double) phase / (double) up;
    const auto length = 2 * halfLength;
    const auto windowNorm = besselI0 (kaiserBeta);
    double sum = 0.0;

    for (int j = 0; j < length; ++j)
    {
        // The distance from the output instant back to source sample j of the span.
        const auto distance = fraction + (double) (halfLength - 1 - j);
        const auto x = distance / (double) halfLength;
        const auto window = std::abs (x) < 1.0 ? besselI0 (kaiserBeta * std::sqrt (1.0 - x * x)) / windowNorm : 0.0;
        taps[j] = cutoff * sinc (cutoff * distance) * window;
        sum += taps[j];
    }

    // Every phase passes DC at exactly unity, or the truncated kernel would
    // leave a faint ripple at the rate the phases repeat.
    for (int j = 0; j < length; ++j)
        taps[j] /= sum;
}

int BandLimitedResampler::getOutputLength (int numSamples) const noexcept
{
    return (int) (((juce::int64) numSamples * up + down - 1) / down);
}

std::vector<float> BandLimitedResampler::process (const float* source, int numSamples) const
{
    const auto length = 2 * halfLength;

    // Silence either side, so that every span reads inside the vector.
    std::vector<double> padded ((size_t) (numSamples + 2 * length), 0.0);
    for (int i = 0; i < numSamples; ++i)
        padded[(size_t) (i + length)] = source[i];

    std::vector<float> output ((size_t) getOutputLength (numSamples));
    std::vector<double> ownTaps (phaseTaps.empty() ? (size_t) length : 0);

    for (size_t n = 0; n < output.size(); ++n)
    {
        const auto position = (juce::int64) n * down;
        const auto whole = position / up;
        const auto phase = position % up;

        const double* taps = nullptr;

        if (phaseTaps.empty())
        {
            fillTaps (phase, ownTaps.data());
            taps = ownTaps.data();
        }
        else
        {
            taps = phaseTaps.data() + (size_t) phase * (size_t) length;
        }

        // Source samples whole - halfLength + 1 ... whole + halfLength.
        const auto* span = padded.data() + (whole - halfLength + 1 + length);
        double sum = 0.0;

        for (int j = 0; j < length; ++j)
            sum += span[j] * taps[j];

        output[n] = (float) sum;
    }

    return output;
}
