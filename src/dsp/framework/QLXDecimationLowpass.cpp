#include "QLXDecimationLowpass.h"
#include "QLXFlushTiny.h"
#include "QLXFourLanes.h"
#include "QLXSectionCount.h"

#include <juce_dsp/juce_dsp.h>

namespace juce
{

namespace
{
// Relative to the doubled rate: pass to 0.225 (0.45 of the host rate), stop
// from 0.25 (the host's Nyquist frequency) at -100 dB, ripple 0.01 dB.
constexpr double passEdge = 0.225;
// At a host rate of 48 kHz the doubled rate is 96 kHz, so the pass band ends at 21.6 kHz and the
// stop band starts at 24 kHz.
constexpr double stopEdge = 0.25;
constexpr double passbandRippleDb = -0.01;
constexpr double stopbandDb = -100.0;

// Group delay of b(z)/a(z) at DC, in samples: the coefficient-weighted mean
// index of the numerator less that of the denominator.
double delayAtDc (double b0, double b1, double b2, double a1, double a2) noexcept
{
    return (b1 + 2.0 * b2) / (b0 + b1 + b2) - (a1 + 2.0 * a2) / (1.0 + a1 + a2);
}

using namespace FourLanes;

static_assert (QLXDecimationLowpass::maximumLanes == 4);
static_assert (QLXDecimationLowpass::maximumSections <= maximumUnrolledSections);

// A lane that is not given reads silence from here and writes into a scratch
// buffer, so the loop runs the four lanes without a branch, in pieces this long.
constexpr int pieceLength = 64;
// Two inputs per output: the last read of a full piece is at 2 * 63 + 1 = 127.
alignas (16) const float silence[2 * pieceLength] = {};

template <int Sections>
void run (const std::array<QLXDecimationLowpass::Section, QLXDecimationLowpass::maximumSections>& sectionList,
          float (*first)[QLXDecimationLowpass::maximumLanes], float (*second)[QLXDecimationLowpass::maximumLanes],
          const float* const* in, float* const* out, float* const* halfway, int numSamples) noexcept
{
    constexpr int lanes = QLXDecimationLowpass::maximumLanes;
    Vector s1[Sections], s2[Sections], b0[Sections], b1[Sections], b2[Sections], a1[Sections], a2[Sections];

    for (int k = 0; k < Sections; ++k)
    {
        const auto& c = sectionList[(size_t) k];
        b0[k] = everyLane (c.b0);
        b1[k] = everyLane (c.b1);
        b2[k] = everyLane (c.b2);
        a1[k] = everyLane (c.a1);
        a2[k] = everyLane (c.a2);
        s1[k] = load (first[k]);
        s2[k] = load (second[k]);
    }

    alignas (16) float scratch[pieceLength] = {};
    alignas (16) float kept[4] = {};
    alignas (16) float between[4] = {};

    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const auto n = jmin (pieceLength, numSamples - start);
        const float* from[lanes];
        float* into[lanes];
        float* halfwayInto[lanes];

        for (int l = 0; l < lanes; ++l)
        {
            const auto given = in[l] != nullptr && out[l] != nullptr;
            from[l] = given ? in[l] + 2 * start : silence;
            into[l] = given ? out[l] + start : scratch;
            halfwayInto[l] = given && halfway != nullptr && halfway[l] != nullptr ? halfway[l] + start : scratch;
        }

        for (int i = 0; i < n; ++i)
        {
            Vector x {};

            for (int phase = 0; phase < 2; ++phase)
            {
                x = lanesOf (from[0][2 * i + phase], from[1][2 * i + phase], from[2][2 * i + phase], from[3][2 * i + phase]);

                for (int k = 0; k < Sections; ++k)
                {
                    const auto y = add (multiply (b0[k], x), s1[k]);
                    s1[k] = add (subtract (multiply (b1[k], x), multiply (a1[k], y)), s2[k]);
                    s2[k] = subtract (multiply (b2[k], x), multiply (a2[k], y));
                    x = y;
                }

                if (phase == 0)
                    store (x, between);
            }

            for (int l = 0; l < lanes; ++l)
                halfwayInto[l][i] = between[l];

            // Every second sample: the one after the pair's later input.
            store (x, kept);

            for (int l = 0; l < lanes; ++l)
                into[l][i] = kept[l];
        }
    }

    for (int k = 0; k < Sections; ++k)
    {
        store (s1[k], first[k]);
        store (s2[k], second[k]);

        for (int l = 0; l < lanes; ++l)
        {
            flushTiny (first[k][l]);
            flushTiny (second[k][l]);
        }
    }
}
} // namespace

QLXDecimationLowpass::QLXDecimationLowpass()
{
    const auto design = dsp::FilterDesign<double>::designIIRLowpassHighOrderEllipticMethod (
        0.5 * (passEdge + stopEdge), 1.0, stopEdge - passEdge, passbandRippleDb, stopbandDb);

    auto delay = 0.0;

    for (int i = 0; i < design.size() && numSections < maximumSections; ++i)
    {
        const auto* coefficients = design.getObjectPointer (i);
        const auto* raw = coefficients != nullptr ? coefficients->getRawCoefficients() : nullptr;

        if (raw == nullptr)
            continue;

        // JUCE keeps first-order sections as three numbers and second-order
        // ones as five, both normalised to a0 = 1.
        const auto order = coefficients->getFilterOrder();

        if (order != 1 && order != 2)
            continue;

        const auto b0 = raw[0], b1 = raw[1];
        const auto b2 = order == 2 ? raw[2] : 0.0;
        const auto a1 = order == 2 ? raw[3] : raw[2];
        const auto a2 = order == 2 ? raw[4] : 0.0;

        sections[(size_t) numSections++] = { (float) b0, (float) b1, (float) b2, (float) a1, (float) a2 };
        delay += delayAtDc (b0, b1, b2, a1, a2);
    }

    jassert (numSections == design.size());

    // In samples of the doubled rate, less the half sample by which the kept
    // sample follows the pair's first input.
    latencySamples = (float) (0.5 * (delay - 1.0));
}

// Clears the memories of all sections and lanes; the coefficients and latency stay, so no new
// design is needed.
void QLXDecimationLowpass::reset() noexcept
{
    for (int k = 0; k < maximumSections; ++k)
        for (int l = 0; l < maximumLanes; ++l)
            first[k][l] = second[k][l] = 0.0f;
}

void QLXDecimationLowpass::process (const float* const* in, float* const* out, int numSamples, float* const* halfway) noexcept
{
    withSectionCount (numSections, [&] (auto count)
                      { run<decltype (count)::value> (sections, first, second, in, out, halfway, numSamples); });
}

} // namespace juce
