#include "QLXStereoFilterProcessorDouble.h"
#include "QLXSectionCount.h"

namespace juce
{

void QLXStereoFilterProcessorDouble::reset()
{
    state = {};
}

void QLXStereoFilterProcessorDouble::setCoefficients (const std::array<double, 6>& values) noexcept
{
    // A division rather than a product with 1 / a0: b0 of a 0 dB shelf then
    // comes out as exactly 1, and the shelf is recognised as flat.
    const auto a0 = values[3];
    b0 = values[0] / a0;
    b1 = values[1] / a0;
    b2 = values[2] / a0;
    a1 = values[4] / a0;
    a2 = values[5] / a0;
    identity = b0 == 1.0 && b1 == a1 && b2 == a2;
}

bool QLXStereoFilterProcessorDouble::canSkip() const noexcept
{
    // With b0 = 1, b1 = a1 and b2 = a2 an empty memory stays empty: b1 * x - a1 * x is exactly 0.
    return identity && state[0][0] == 0.0 && state[0][1] == 0.0 && state[1][0] == 0.0 && state[1][1] == 0.0;
}

void QLXStereoFilterProcessorDouble::processSample (float& sample, int channel)
{
    sample = (float) filterSample (sample, channel);
}

void QLXStereoFilterProcessorDouble::process (const float**, float** output, int numSamples, int, int numChannels)
{
    auto* self = this;
    processCascade (&self, 1, output, numChannels, numSamples);
}

namespace
{
constexpr int maximumCascade = maximumUnrolledSections;

struct Cascade
{
    double b0[maximumCascade], b1[maximumCascade], b2[maximumCascade], a1[maximumCascade], a2[maximumCascade];
    double s0[maximumCascade][2], s1[maximumCascade][2];
};

// N filters in a row over one or two channels, with N known to the compiler
// so that coefficients and memories live in registers. The terms are those
// of filterSample(); the signal is rounded to float only once, at the end.
template <int N>
void runCascade (Cascade& c, float* left, float* right, int numSamples) noexcept
{
    double b0[N], b1[N], b2[N], a1[N], a2[N], l0[N], l1[N], r0[N], r1[N];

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
            double l = left[i];
            double r = right[i];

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
            double l = left[i];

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
} // namespace

void QLXStereoFilterProcessorDouble::processCascade (QLXStereoFilterProcessorDouble* const* filters, int numFilters, float** channels,
                                                     int numChannels, int numSamples) noexcept
{
    QLXStereoFilterProcessorDouble* running[maximumCascade] = {};
    int n = 0;

    for (int k = 0; k < numFilters; ++k)
        if (! filters[k]->canSkip())
        {
            jassert (n < maximumCascade);
            running[n++] = filters[k];
        }

    numChannels = jmin (numChannels, 2);

    if (n == 0 || numChannels <= 0 || numSamples <= 0)
        return;

    Cascade cascade;

    for (int k = 0; k < n; ++k)
    {
        const auto& f = *running[k];
        cascade.b0[k] = f.b0;
        cascade.b1[k] = f.b1;
        cascade.b2[k] = f.b2;
        cascade.a1[k] = f.a1;
        cascade.a2[k] = f.a2;

        for (size_t ch = 0; ch < 2; ++ch)
        {
            cascade.s0[k][ch] = f.state[ch][0];
            cascade.s1[k][ch] = f.state[ch][1];
        }
    }

    auto* left = channels[0];
    auto* right = numChannels > 1 ? channels[1] : nullptr;

    withSectionCount (n, [&] (auto sections)
                      { runCascade<decltype (sections)::value> (cascade, left, right, numSamples); });

    for (int k = 0; k < n; ++k)
        for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        {
            running[k]->state[ch][0] = cascade.s0[k][ch];
            running[k]->state[ch][1] = cascade.s1[k][ch];
        }
}

} // namespace juce
