#pragma once

#include "QLXSectionCount.h"

#include <array>

namespace juce
{

/** One biquad for two channels with the same coefficients, in transposed
    direct form II, computed in Value precision (float or double); the
    samples in the buffers are float either way.

    QLXStereoFilterProcessor (float) and QLXStereoFilterProcessorDouble
    (double) each hold one, and run any number of them in a row through
    process(), which keeps the arithmetic of filterSample() term for term.
*/
template <typename Value>
struct QLXBiquadSection
{
    Value b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::array<std::array<Value, 2>, 2> state {};

    /** True when the coefficients leave the signal as it is (b0 = 1, b1 = a1,
        b2 = a2 exactly, as a 0 dB shelf or peak designs them). */
    bool identity = true;

    void setCoefficients (Value newB0, Value newB1, Value newB2, Value newA1, Value newA2) noexcept
    {
        b0 = newB0;
        b1 = newB1;
        b2 = newB2;
        a1 = newA1;
        a2 = newA2;
        identity = b0 == Value (1) && b1 == a1 && b2 == a2;
    }

    /** One sample of one channel. */
    Value filterSample (Value x, int channel) noexcept
    {
        auto& s = state[(size_t) channel];
        const auto y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y;
        return y;
    }

    /** True when the section can be left out: it passes through and its
        memory is empty (with b0 = 1, b1 = a1 and b2 = a2 an empty memory
        stays empty: b1 * x - a1 * x is exactly 0). */
    bool canSkip() const noexcept
    {
        return identity && state[0][0] == Value (0) && state[0][1] == Value (0) && state[1][0] == Value (0)
               && state[1][1] == Value (0);
    }

    /** Runs sections one after the other over channels[0..numChannels) (at
        most two), in place, in one pass over the block; between sections the
        signal stays in Value precision and is rounded to float at the end.
        Sections that can be skipped are left out. */
    static void process (QLXBiquadSection* const* sections, int numSections, float** channels, int numChannels,
                         int numSamples) noexcept
    {
        Cascade cascade;
        QLXBiquadSection* running[maximumUnrolledSections] = {};
        int n = 0;

        for (int k = 0; k < numSections; ++k)
        {
            if (! sections[k]->canSkip())
            {
                jassert (n < maximumUnrolledSections);
                running[n++] = sections[k];
            }
        }

        numChannels = jmin (numChannels, 2);

        if (n == 0 || numChannels <= 0 || numSamples <= 0)
            return;

        for (int k = 0; k < n; ++k)
        {
            const auto& s = *running[k];
            cascade.b0[k] = s.b0;
            cascade.b1[k] = s.b1;
            cascade.b2[k] = s.b2;
            cascade.a1[k] = s.a1;
            cascade.a2[k] = s.a2;

            for (size_t ch = 0; ch < 2; ++ch)
            {
                cascade.s0[k][ch] = s.state[ch][0];
                cascade.s1[k][ch] = s.state[ch][1];
            }
        }

        auto* left = channels[0];
        auto* right = numChannels > 1 ? channels[1] : nullptr;

        withSectionCount (n, [&] (auto count)
                          { run<decltype (count)::value> (cascade, left, right, numSamples); });

        for (int k = 0; k < n; ++k)
        {
            for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
            {
                running[k]->state[ch][0] = cascade.s0[k][ch];
                running[k]->state[ch][1] = cascade.s1[k][ch];
            }
        }
    }

private:
    struct Cascade
    {
        Value b0[maximumUnrolledSections], b1[maximumUnrolledSections], b2[maximumUnrolledSections];
        Value a1[maximumUnrolledSections], a2[maximumUnrolledSections];
        Value s0[maximumUnrolledSections][2], s1[maximumUnrolledSections][2];
    };

    // N sections in a row over one or two channels, with N known to the
    // compiler so that coefficients and memories live in registers. The
    // terms are those of filterSample().
    template <int N>
    static void run (Cascade& c, float* left, float* right, int numSamples) noexcept
    {
        Value b0[N], b1[N], b2[N], a1[N], a2[N], l0[N], l1[N], r0[N], r1[N];

        for (int k = 0; k < N; ++k)
        {
            b0[k] = c.b0[k];
            b1[k] = c.b1[k];
            b2[k] = c.b2[k];
            a1[k] = c.a1[k];
            a2[k] = c.a2[k];
            l0[k] = c.s0[k][0];
            l1[k] = c.s1[k][0];
            r0[k] = c.s0[k][1];
            r1[k] = c.s1[k][1];
        }

        if (right != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                Value l = left[i];
                Value r = right[i];

                for (int k = 0; k < N; ++k)
                {
                    const auto yl = b0[k] * l + l0[k];
                    const auto yr = b0[k] * r + r0[k];
                    l0[k] = b1[k] * l - a1[k] * yl + l1[k];
                    r0[k] = b1[k] * r - a1[k] * yr + r1[k];
                    l1[k] = b2[k] * l - a2[k] * yl;
                    r1[k] = b2[k] * r - a2[k] * yr;
                    l = yl;
                    r = yr;
                }

                left[i] = (float) l;
                right[i] = (float) r;
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                Value l = left[i];

                for (int k = 0; k < N; ++k)
                {
                    const auto yl = b0[k] * l + l0[k];
                    l0[k] = b1[k] * l - a1[k] * yl + l1[k];
                    l1[k] = b2[k] * l - a2[k] * yl;
                    l = yl;
                }

                left[i] = (float) l;
            }
        }

        for (int k = 0; k < N; ++k)
        {
            c.s0[k][0] = l0[k];
            c.s1[k][0] = l1[k];
            c.s0[k][1] = r0[k];
            c.s1[k][1] = r1[k];
        }
    }
};

} // namespace juce
