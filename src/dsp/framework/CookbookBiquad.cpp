/*
 * Computes the coefficients of a second-order filter from a type, frequency, gain and Q, and
 * clears its running state. design fills the raw values for the chosen type and then normalises
 * them into the set that tick reads. It leaves the delayed samples alone, so the old signal
 * history carries on under new coefficients until clear is called.
 */
#include "CookbookBiquad.h"

#include <cmath>
#include <cstdint>
#include <cstring>

void CookbookBiquad::design (int newType, int newSampleRate, double newFrequency, double newGain, double newQ) noexcept
{
    constexpr double pi = 3.14159265358979323846;

    type = newType;
    sampleRate = (double) newSampleRate;
    // Staying below half the sample rate (23952 Hz at 48 kHz) keeps omega under pi, where the sine
    // and with it alpha would vanish.
    frequency = std::fmin (newFrequency, 0.499 * sampleRate);
    gain = newGain;
    q = newQ;
    // The gain is a linear amplitude, not decibels. The peaking type reaches a * a at its centre,
    // so a gain of 4 gives a = 2 and a fourfold peak. That type also divides by a, so the gain
    // must be above zero; q must not be zero for any type.
    a = std::sqrt (gain);
    omega = 2.0 * pi * frequency / sampleRate;
    alpha = std::sin (omega) / (2.0 * q);

    const auto cs = std::cos (omega);
    const auto sqrtA = std::sqrt (a);

    switch (type)
    {
        case lowPass:
            rawB0 = (1.0 - cs) / 2.0;
            rawB1 = 1.0 - cs;
            rawB2 = (1.0 - cs) / 2.0;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        case highPass:
            rawB0 = (1.0 + cs) / 2.0;
            rawB1 = -(1.0 + cs);
            rawB2 = (1.0 + cs) / 2.0;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        case lowShelf:
            rawB0 = a * ((a + 1.0) - (a - 1.0) * cs + 2.0 * sqrtA * alpha);
            rawB1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cs);
            rawB2 = a * ((a + 1.0) - (a - 1.0) * cs - 2.0 * sqrtA * alpha);
            rawA0 = (a + 1.0) + (a - 1.0) * cs + 2.0 * sqrtA * alpha;
            rawA1 = -2.0 * ((a - 1.0) + (a + 1.0) * cs);
            rawA2 = (a + 1.0) + (a - 1.0) * cs - 2.0 * sqrtA * alpha;
            break;
        case highShelf:
            rawB0 = a * ((a + 1.0) + (a - 1.0) * cs + 2.0 * sqrtA * alpha);
            rawB1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cs);
            rawB2 = a * ((a + 1.0) + (a - 1.0) * cs - 2.0 * sqrtA * alpha);
            rawA0 = (a + 1.0) - (a - 1.0) * cs + 2.0 * sqrtA * alpha;
            rawA1 = 2.0 * ((a - 1.0) - (a + 1.0) * cs);
            rawA2 = (a + 1.0) - (a - 1.0) * cs - 2.0 * sqrtA * alpha;
            break;
        case bandPassPeakGainQ:
            // At the centre the response is q * alpha / alpha, hence a peak of q; the next type
            // drops the factor and peaks at 1.
            rawB0 = q * alpha;
            rawB1 = 0.0;
            rawB2 = -q * alpha;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        case bandPass:
            rawB0 = alpha;
            rawB1 = 0.0;
            rawB2 = -alpha;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        case notch:
            rawB0 = 1.0;
            rawB1 = -2.0 * cs;
            rawB2 = 1.0;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        case peaking:
            rawB0 = 1.0 + alpha * a;
            rawB1 = -2.0 * cs;
            rawB2 = 1.0 - alpha * a;
            rawA0 = 1.0 + alpha / a;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha / a;
            break;
        case allPass:
            // The numerator is the denominator in reverse order, which leaves every level
            // unchanged and shifts only the phase.
            rawB0 = 1.0 - alpha;
            rawB1 = -2.0 * cs;
            rawB2 = 1.0 + alpha;
            rawA0 = 1.0 + alpha;
            rawA1 = -2.0 * cs;
            rawA2 = 1.0 - alpha;
            break;
        default:
            break;
    }

    // Dividing by rawA0 gives the current output a weight of one, as the recursion in tick
    // assumes.
    b0 = rawB0 / rawA0;
    b1 = rawB1 / rawA0;
    b2 = rawB2 / rawA0;
    a1 = rawA1 / rawA0;
    a2 = rawA2 / rawA0;
}

void CookbookBiquad::clear() noexcept
{
    x0 = x1 = x2 = y0 = y1 = y2 = 0.0;
    secondState.fill (0.0);
}
