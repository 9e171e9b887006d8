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
    lookahead = jmax (peakDelaySamples + 2, roundToInt (sampleRate * lookaheadMs / 1000.0));
    // The peak of a sample is known peakDelaySamples after it arrives (and
    // its candidate also covers the sample before it), so the average spans
    // what is left of the lookahead.
    averageLength = lookahead - peakDelaySamples - 1;
    // The minimum must cover the whole averaging span of every sample it guards.
    window = lookahead + 1 + roundToInt (sampleRate * holdMs / 1000.0);

    // Windowed-sinc kernels at twice the rate for the points a quarter, half
    // and three quarters of the way to the next sample. Everything there lies
    // below a quarter of that rate and its images above three quarters, so a
    // short kernel with a wide transition is flat to about -90 dB where the
    // signal is.
    constexpr double beta = 9.0;
    constexpr int halfTaps = peakTaps / 2;

    for (int point = 1; point < kernelLanes; ++point)
    {
        const auto fraction = (double) point / kernelLanes;
        std::array<double, peakTaps> kernel {};
        double sum = 0.0;

        for (int i = 0; i < peakTaps; ++i)
        {
            const auto t = (double) (i - halfTaps + 1) - fraction;
            const auto edge = t / halfTaps;
            const auto sinc = std::sin (MathConstants<double>::pi * t) / (MathConstants<double>::pi * t);
            kernel[(size_t) i] = sinc * besselI0 (beta * std::sqrt (jmax (0.0, 1.0 - edge * edge))) / besselI0 (beta);
            sum += kernel[(size_t) i];
        }

        for (int i = 0; i < peakTaps; ++i)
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

float QLXCeilingGuard::truePeakOfSettledSample (int channel) noexcept
{
    // The history at twice the rate, oldest first: the newest entry is the
    // sample just given, the one before it the point halfway to it.
    const auto* samples = history[(size_t) channel].data() + historyPosition;
    constexpr int halfTaps = peakTaps / 2;
    constexpr int earlier = historyLength - 3 - 2 * peakDelaySamples;
    constexpr int halfway = earlier + 1, later = earlier + 2;

    // The earlier sample, three points, the halfway point, three points and
    // the later sample: an eighth of a sample apart.
    std::array<float, 9> points;
    alignas (16) float between[2][kernelLanes] = {};

    for (int half = 0; half < 2; ++half)
    {
        const auto* taps = samples + earlier + half - (halfTaps - 1);

#if JUCE_USE_SSE_INTRINSICS
        // Even and odd taps sum apart, so that each sum waits on only half the taps before it.
        static_assert (kernelLanes == 4 && peakTaps % 2 == 0);
        __m128 sums[2] = { _mm_setzero_ps(), _mm_setzero_ps() };

        for (int i = 0; i < peakTaps; i += 2)
            for (int k = 0; k < 2; ++k)
                sums[k] = _mm_add_ps (sums[k], _mm_mul_ps (_mm_load_ps (kernelTaps[(size_t) (i + k)].data()), _mm_set1_ps (taps[i + k])));

        _mm_store_ps (between[half], _mm_add_ps (sums[0], sums[1]));
#else
        for (int i = 0; i < peakTaps; ++i)
            for (int lane = 0; lane < kernelLanes; ++lane)
                between[half][lane] += kernelTaps[(size_t) i][(size_t) lane] * taps[i];
#endif
    }

    points[0] = std::abs (samples[earlier]);
    points[4] = std::abs (samples[halfway]);
    points[8] = std::abs (samples[later]);

    for (int point = 0; point < 3; ++point)
    {
        points[(size_t) point + 1] = std::abs (between[0][point]);
        points[(size_t) point + 5] = std::abs (between[1][point]);
    }

    // Every local crest among the points is sharpened by the parabola
    // through it and its neighbours, which lies above it.
    auto peak = jmax (points[0], points[8]);
    auto before = lastPoint[(size_t) channel];

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto here = points[i], after = points[i + 1];
        peak = jmax (peak, here);

        const auto curvature = before - 2.0f * here + after;
        if (here >= before && here >= after && curvature < 0.0f)
            peak = jmax (peak, here - (before - after) * (before - after) / (8.0f * curvature));

        before = here;
    }

    lastPoint[(size_t) channel] = points[7];
    return peak;
}

void QLXCeilingGuard::process (float* const* channels, const float* const* halfway, int numChannels, int numSamples) noexcept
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
            line[(size_t) historyPosition] = line[(size_t) (historyPosition + historyLength)] = halfway[c][i];
            line[(size_t) historyPosition + 1] = line[(size_t) (historyPosition + 1 + historyLength)] = channels[c][i];
        }

        historyPosition = historyPosition + 2 == historyLength ? 0 : historyPosition + 2;

        auto peak = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            peak = jmax (peak, truePeakOfSettledSample (c));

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
