#include "QLXCeilingGuard.h"

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace juce
{

namespace
{
// The zeroth-order modified Bessel function, for the Kaiser window.
double besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }

    return sum;
}
} // namespace

void QLXCeilingGuard::prepare (double sampleRate)
{
    lookahead = jmax (peakHalfLength + 1, roundToInt (sampleRate * lookaheadMs / 1000.0));
    // The peak of a sample is known half the interpolator's length after the
    // sample arrives, so the average spans what is left of the lookahead.
    averageLength = lookahead - peakHalfLength;
    // The minimum must cover the whole averaging span of every sample it guards.
    window = lookahead + 1 + roundToInt (sampleRate * holdMs / 1000.0);

    // Windowed-sinc kernels for the points an eighth, a quarter, ... seven
    // eighths of the way to the next sample; the history's oldest sample
    // sits peakHalfLength - 1 samples before the centre one.
    constexpr double beta = 8.0;

    for (int point = 1; point < peakPointsPerSample; ++point)
    {
        const auto fraction = (double) point / peakPointsPerSample;
        std::array<double, peakLength> kernel {};
        double sum = 0.0;

        for (int i = 0; i < peakLength; ++i)
        {
            const auto t = (double) (i - peakHalfLength + 1) - fraction;
            const auto edge = t / peakHalfLength;
            const auto sinc = std::sin (MathConstants<double>::pi * t) / (MathConstants<double>::pi * t);
            kernel[(size_t) i] = sinc * besselI0 (beta * std::sqrt (jmax (0.0, 1.0 - edge * edge))) / besselI0 (beta);
            sum += kernel[(size_t) i];
        }

        for (int i = 0; i < peakLength; ++i)
            kernelTaps[(size_t) i][(size_t) point - 1] = (float) (kernel[(size_t) i] / sum);
    }

    for (int c = 0; c < maximumChannels; ++c)
    {
        delayed[c].assign ((size_t) lookahead, 0.0f);
        dryDelayed[c].assign ((size_t) lookahead, 0.0f);
    }

    held.assign ((size_t) averageLength, 1.0f);
    latencySamples.store (lookahead, std::memory_order_relaxed);
    // A full window of candidates plus the one just needed: the oldest leaves
    // only after the newest has joined, and must not be overwritten by it.
    candidateGain.assign ((size_t) window + 1, 1.0f);
    candidateTime.assign ((size_t) window + 1, 0);
    reset();
}

void QLXCeilingGuard::reset() noexcept
{
    for (int c = 0; c < maximumChannels; ++c)
    {
        std::fill (delayed[c].begin(), delayed[c].end(), 0.0f);
        std::fill (dryDelayed[c].begin(), dryDelayed[c].end(), 0.0f);
        history[(size_t) c].fill (0.0f);
    }

    lastPoint.fill (0.0f);
    historyPosition = 0;
    std::fill (held.begin(), held.end(), 1.0f);
    heldSum = (double) averageLength;
    position = dryPosition = heldPosition = 0;
    front = count = 0;
    time = 0;
}

float QLXCeilingGuard::truePeakOfCentreSample (int channel) noexcept
{
    const auto* samples = history[(size_t) channel].data() + historyPosition;

    // The centre sample, the points towards the next one, and the next one.
    std::array<float, peakPointsPerSample + 1> points;
    points[0] = std::abs (samples[peakHalfLength - 1]);

    float between[kernelLanes] = {};

#if JUCE_USE_SSE_INTRINSICS
    // Eight points in two registers; even and odd taps sum apart, so that
    // each sum waits on only half the taps before it.
    static_assert (kernelLanes == 8 && peakLength % 2 == 0);
    __m128 sums[2][2] = { { _mm_setzero_ps(), _mm_setzero_ps() }, { _mm_setzero_ps(), _mm_setzero_ps() } };

    for (int i = 0; i < peakLength; i += 2)
        for (int k = 0; k < 2; ++k)
        {
            const auto sample = _mm_set1_ps (samples[i + k]);
            const auto* taps = kernelTaps[(size_t) (i + k)].data();
            sums[k][0] = _mm_add_ps (sums[k][0], _mm_mul_ps (_mm_load_ps (taps), sample));
            sums[k][1] = _mm_add_ps (sums[k][1], _mm_mul_ps (_mm_load_ps (taps + 4), sample));
        }

    _mm_storeu_ps (between, _mm_add_ps (sums[0][0], sums[1][0]));
    _mm_storeu_ps (between + 4, _mm_add_ps (sums[0][1], sums[1][1]));

#else
    for (int i = 0; i < peakLength; ++i)
    {
        const auto& taps = kernelTaps[(size_t) i];

        for (int lane = 0; lane < kernelLanes; ++lane)
            between[lane] += taps[(size_t) lane] * samples[i];
    }
#endif

    for (int point = 1; point < peakPointsPerSample; ++point)
        points[(size_t) point] = std::abs (between[point - 1]);

    points[peakPointsPerSample] = std::abs (samples[peakHalfLength]);

    // Every local crest among the points is sharpened by the parabola
    // through it and its neighbours, which lies above it.
    auto peak = points[0];
    auto before = lastPoint[(size_t) channel];

    for (int i = 0; i < peakPointsPerSample; ++i)
    {
        const auto here = points[(size_t) i], after = points[(size_t) i + 1];
        peak = jmax (peak, here);

        const auto curvature = before - 2.0f * here + after;
        if (here >= before && here >= after && curvature < 0.0f)
            peak = jmax (peak, here - (before - after) * (before - after) / (8.0f * curvature));

        before = here;
    }

    lastPoint[(size_t) channel] = points[peakPointsPerSample - 1];
    return peak;
}

void QLXCeilingGuard::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if (lookahead <= 0 || numChannels <= 0)
        return;

    const auto capacity = (int) candidateGain.size();

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& line = history[(size_t) c];
            line[(size_t) historyPosition] = line[(size_t) (historyPosition + peakLength)] = channels[c][i];
        }

        historyPosition = historyPosition + 1 == peakLength ? 0 : historyPosition + 1;

        auto peak = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            peak = jmax (peak, truePeakOfCentreSample (c));

        const auto needed = peak > ceiling ? ceiling / peak : 1.0f;

        // Candidates that are not below the new one can never be the minimum again.
        while (count > 0 && candidateGain[(size_t) ((front + count - 1) % capacity)] >= needed)
            --count;

        const auto slot = (size_t) ((front + count) % capacity);
        candidateGain[slot] = needed;
        candidateTime[slot] = time;
        ++count;

        while (candidateTime[(size_t) front] <= time - window)
        {
            front = (front + 1) % capacity;
            --count;
        }

        const auto minimum = candidateGain[(size_t) front];
        heldSum += (double) minimum - (double) held[(size_t) heldPosition];
        held[(size_t) heldPosition] = minimum;
        heldPosition = heldPosition + 1 == averageLength ? 0 : heldPosition + 1;
        const auto gain = (float) (heldSum / (double) averageLength);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto out = delayed[c][(size_t) position];
            delayed[c][(size_t) position] = channels[c][i];
            // The average cannot exceed what the sample needs; the clamp only
            // catches the last bit of rounding.
            channels[c][i] = jlimit (-ceiling, ceiling, out * gain);
        }

        position = position + 1 == lookahead ? 0 : position + 1;
        ++time;
    }
}

void QLXCeilingGuard::alignDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if (lookahead <= 0 || numChannels <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            std::swap (dryDelayed[c][(size_t) dryPosition], channels[c][i]);

        dryPosition = dryPosition + 1 == lookahead ? 0 : dryPosition + 1;
    }
}

} // namespace juce
