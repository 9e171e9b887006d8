#include "QLXDecimationLowpass.h"
#include "QLXFlushTiny.h"

#include <juce_dsp/juce_dsp.h>

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace juce
{

namespace
{
// Relative to the doubled rate: pass to 0.225 (0.45 of the host rate), stop
// from 0.25 (the host's Nyquist frequency) at -100 dB, ripple 0.01 dB.
constexpr double passEdge = 0.225;
constexpr double stopEdge = 0.25;
constexpr double passbandRippleDb = -0.01;
constexpr double stopbandDb = -100.0;

// Group delay of b(z)/a(z) at DC, in samples: the coefficient-weighted mean
// index of the numerator less that of the denominator.
double delayAtDc (double b0, double b1, double b2, double a1, double a2) noexcept
{
    return (b1 + 2.0 * b2) / (b0 + b1 + b2) - (a1 + 2.0 * a2) / (1.0 + a1 + a2);
}

#if JUCE_USE_SSE_INTRINSICS
using Lanes = __m128;
inline Lanes lanesOf (const float* const* in, int index) noexcept { return _mm_setr_ps (in[0][index], in[1][index], in[2][index], in[3][index]); }
inline Lanes everyLane (float value) noexcept { return _mm_set1_ps (value); }
inline Lanes add (Lanes x, Lanes y) noexcept { return _mm_add_ps (x, y); }
inline Lanes subtract (Lanes x, Lanes y) noexcept { return _mm_sub_ps (x, y); }
inline Lanes multiply (Lanes x, Lanes y) noexcept { return _mm_mul_ps (x, y); }
inline Lanes load (const float* values) noexcept { return _mm_loadu_ps (values); }
inline void store (Lanes x, float* values) noexcept { _mm_storeu_ps (values, x); }
#else
struct Lanes
{
    float lane[4];
};
inline Lanes lanesOf (const float* const* in, int index) noexcept { return { { in[0][index], in[1][index], in[2][index], in[3][index] } }; }
inline Lanes everyLane (float value) noexcept { return { { value, value, value, value } }; }
inline Lanes add (Lanes x, Lanes y) noexcept { return { { x.lane[0] + y.lane[0], x.lane[1] + y.lane[1], x.lane[2] + y.lane[2], x.lane[3] + y.lane[3] } }; }
inline Lanes subtract (Lanes x, Lanes y) noexcept { return { { x.lane[0] - y.lane[0], x.lane[1] - y.lane[1], x.lane[2] - y.lane[2], x.lane[3] - y.lane[3] } }; }
inline Lanes multiply (Lanes x, Lanes y) noexcept { return { { x.lane[0] * y.lane[0], x.lane[1] * y.lane[1], x.lane[2] * y.lane[2], x.lane[3] * y.lane[3] } }; }
inline Lanes load (const float* values) noexcept { return { { values[0], values[1], values[2], values[3] } }; }
inline void store (Lanes x, float* values) noexcept { std::copy (x.lane, x.lane + 4, values); }
#endif

static_assert (QLXDecimationLowpass::maximumLanes == 4);

// A lane that is not given reads silence from here and writes into a scratch
// buffer, so the loop runs the four lanes without a branch, in pieces this long.
constexpr int pieceLength = 64;
alignas (16) const float silence[2 * pieceLength] = {};

template <int Sections>
void run (const std::array<QLXDecimationLowpass::Section, QLXDecimationLowpass::maximumSections>& sectionList,
          float (*first)[QLXDecimationLowpass::maximumLanes], float (*second)[QLXDecimationLowpass::maximumLanes],
          const float* const* in, float* const* out, float* const* halfway, int numSamples) noexcept
{
    constexpr int lanes = QLXDecimationLowpass::maximumLanes;
    Lanes s1[Sections], s2[Sections], b0[Sections], b1[Sections], b2[Sections], a1[Sections], a2[Sections];

    for (int k = 0; k < Sections; ++k)
    {
        const auto& c = sectionList[(size_t) k];
        b0[k] = everyLane ((float) c.b0);
        b1[k] = everyLane ((float) c.b1);
        b2[k] = everyLane ((float) c.b2);
        a1[k] = everyLane ((float) c.a1);
        a2[k] = everyLane ((float) c.a2);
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
            Lanes x {};

            for (int phase = 0; phase < 2; ++phase)
            {
                x = lanesOf (from, 2 * i + phase);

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
        Section s {};

        if (coefficients->getFilterOrder() == 1)
            s = { raw[0], raw[1], 0.0, raw[2], 0.0 };
        else if (coefficients->getFilterOrder() == 2)
            s = { raw[0], raw[1], raw[2], raw[3], raw[4] };
        else
            continue;

        sections[(size_t) numSections++] = s;
        delay += delayAtDc (s.b0, s.b1, s.b2, s.a1, s.a2);
    }

    jassert (numSections == design.size());

    // In samples of the doubled rate, less the half sample by which the kept
    // sample follows the pair's first input.
    latencySamples = (float) (0.5 * (delay - 1.0));
}

void QLXDecimationLowpass::reset() noexcept
{
    for (int k = 0; k < maximumSections; ++k)
        for (int l = 0; l < maximumLanes; ++l)
            first[k][l] = second[k][l] = 0.0f;
}

void QLXDecimationLowpass::process (const float* const* in, float* const* out, int numSamples, float* const* halfway) noexcept
{
    switch (numSections)
    {
        case 1:
            run<1> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 2:
            run<2> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 3:
            run<3> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 4:
            run<4> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 5:
            run<5> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 6:
            run<6> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 7:
            run<7> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 8:
            run<8> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 9:
            run<9> (sections, first, second, in, out, halfway, numSamples);
            break;
        case 10:
            run<10> (sections, first, second, in, out, halfway, numSamples);
            break;
        default:
            break;
    }
}

} // namespace juce
