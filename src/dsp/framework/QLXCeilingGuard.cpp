#include "QLXCeilingGuard.h"

#include "QLXTanh.h"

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

    for (int point = 0; point < pointsBetween; ++point)
    {
        const auto fraction = (double) (point + 1) / (pointsBetween + 1);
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

        for (int u = 0; u < halfTaps; ++u)
        {
            kernels.even[point][u] = (float) (kernel[(size_t) (2 * u)] / sum);
            kernels.odd[point][u] = (float) (kernel[(size_t) (2 * u + 1)] / sum);
        }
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
        lines[(size_t) c] = {};
    }

    std::fill (held.begin(), held.end(), 1.0f);
    heldSum = (double) averageLength;
    position = dryPosition = heldPosition = 0;
    front = count = 0;
    time = 0;
}

namespace
{
constexpr int halfTaps = QLXCeilingGuard::peakTaps / 2;

// One point between two samples for each index of the run: the kernel's
// taps on one line (evenTaps, from evenLine[i]) and on the other (oddTaps,
// from oddLine[i]), each summed in order, then the two sums added.
forcedinline void pointsBetween (const float* evenTaps, const float* evenLine, const float* oddTaps,
                                 const float* oddLine, int n, float* points) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        auto even = evenTaps[0] * evenLine[i];
        auto odd = oddTaps[0] * oddLine[i];

        for (int u = 1; u < halfTaps; ++u)
        {
            even += evenTaps[u] * evenLine[i + u];
            odd += oddTaps[u] * oddLine[i + u];
        }

        points[i] = std::abs (even + odd);
    }
}

template <int runLength, int earlier>
forcedinline void readPeaksOf (const float (*even)[halfTaps], const float (*odd)[halfTaps], const float* halfway,
                               const float* samples, float& lastPoint, int n, float* peaks) noexcept
{
    // The earlier sample of each settled interval, the three points to the
    // halfway point, the halfway point, the three points to the later
    // sample: eight points an eighth of a sample apart. The later sample is
    // the next interval's first point.
    alignas (32) float points[8][runLength];

    for (int p = 0; p < 3; ++p)
    {
        pointsBetween (even[p], halfway, odd[p], samples, n, points[1 + p]);
        pointsBetween (even[p], samples, odd[p], halfway + 1, n, points[5 + p]);
    }

    alignas (32) float beforeFirst[runLength + 1];
    beforeFirst[0] = lastPoint;

    for (int i = 0; i < n; ++i)
    {
        points[0][i] = std::abs (samples[earlier + i]);
        points[4][i] = std::abs (halfway[earlier + 1 + i]);
        beforeFirst[i + 1] = points[7][i];
    }

    lastPoint = points[7][n - 1];

    // Every local crest among the points is sharpened by the parabola
    // through it and its neighbours, which lies above it; the peak is never
    // below the sample itself.
    for (int i = 0; i < n; ++i)
    {
        const auto last = std::abs (samples[earlier + 1 + i]);
        auto peak = points[0][i] < last ? last : points[0][i];
        auto before = beforeFirst[i];

#pragma GCC unroll 8
        for (int p = 0; p < 8; ++p)
        {
            const auto here = points[p][i], after = p + 1 < 8 ? points[p + 1][i] : last;
            const auto curvature = before - 2.0f * here + after;
            // Every value is worked out and then picked, so that the
            // compiler takes eight samples at once.
            const auto crest = here >= before && here >= after && curvature < 0.0f;
            const auto scaled = 8.0f * curvature;
            const auto sharpened = here - (before - after) * (before - after) / (crest ? scaled : -8.0f);
            const auto candidate = crest ? sharpened : here;
            peak = peak < candidate ? candidate : peak;
            before = here;
        }

        peaks[i] = peaks[i] < peak ? peak : peaks[i];
    }
}

template <int runLength, int earlier>
void readPeaksPlain (const float (*even)[halfTaps], const float (*odd)[halfTaps], const float* halfway, const float* samples,
                     float& lastPoint, int n, float* peaks) noexcept
{
    readPeaksOf<runLength, earlier> (even, odd, halfway, samples, lastPoint, n, peaks);
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
// The same operations in AVX registers: eight samples' points at once, each
// rounded as in the plain build (no products and sums are fused), so the two
// give the same peaks bit for bit.
template <int runLength, int earlier>
__attribute__ ((target ("avx2"))) void readPeaksAvx2 (const float (*even)[halfTaps], const float (*odd)[halfTaps], const float* halfway,
                                                      const float* samples, float& lastPoint, int n, float* peaks) noexcept
{
    readPeaksOf<runLength, earlier> (even, odd, halfway, samples, lastPoint, n, peaks);
}
#endif
} // namespace

void QLXCeilingGuard::readPeaks (const Kernels& k, Line& line, int n, float* peaks) noexcept
{
    constexpr int earlier = lineTail - 1 - peakDelaySamples;

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    if (QLXTanh::hasAvx2)
    {
        readPeaksAvx2<runLength, earlier> (k.even, k.odd, line.halfway, line.samples, line.lastPoint, n, peaks);
        return;
    }
#endif

    readPeaksPlain<runLength, earlier> (k.even, k.odd, line.halfway, line.samples, line.lastPoint, n, peaks);
}

void QLXCeilingGuard::process (float* const* channels, const float* const* halfway, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if (lookahead <= 0 || numChannels <= 0)
        return;

    const auto capacity = (int) candidateGain.size();
    const auto wrapped = [capacity] (int index)
    { return index >= capacity ? index - capacity : index; };

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = jmin (runLength, numSamples - start);
        std::array<float, runLength> peaks {};

        for (int c = 0; c < numChannels; ++c)
        {
            auto& line = lines[(size_t) c];
            std::copy (halfway[c] + start, halfway[c] + start + n, line.halfway + lineTail);
            std::copy (channels[c] + start, channels[c] + start + n, line.samples + lineTail);
            readPeaks (kernels, line, n, peaks.data());
            std::copy (line.halfway + n, line.halfway + n + lineTail, line.halfway);
            std::copy (line.samples + n, line.samples + n + lineTail, line.samples);
        }

        for (int i = 0; i < n; ++i)
        {
            const auto peak = peaks[(size_t) i];
            const auto needed = peak > ceiling ? ceiling / peak : 1.0f;

            // Candidates that are not below the new one can never be the minimum again.
            while (count > 0 && candidateGain[(size_t) wrapped (front + count - 1)] >= needed)
                --count;

            const auto slot = (size_t) wrapped (front + count);
            candidateGain[slot] = needed;
            candidateTime[slot] = time;
            ++count;

            while (candidateTime[(size_t) front] <= time - window)
            {
                front = wrapped (front + 1);
                --count;
            }

            const auto minimum = candidateGain[(size_t) front];
            heldSum += (double) minimum - (double) held[(size_t) heldPosition];
            held[(size_t) heldPosition] = minimum;
            heldPosition = heldPosition + 1 == averageLength ? 0 : heldPosition + 1;
            const auto gain = (float) (heldSum / (double) averageLength);

            for (int c = 0; c < numChannels; ++c)
            {
                auto& sample = channels[c][start + i];
                const auto out = delayed[c][(size_t) position];
                delayed[c][(size_t) position] = sample;
                // The average cannot exceed what the sample needs; the clamp
                // only catches the last bit of rounding.
                sample = jlimit (-ceiling, ceiling, out * gain);
            }

            position = position + 1 == lookahead ? 0 : position + 1;
            ++time;
        }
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
