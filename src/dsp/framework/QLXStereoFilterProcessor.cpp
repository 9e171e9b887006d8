#include "QLXStereoFilterProcessor.h"
#include "QLXSectionCount.h"

namespace juce
{

QLXStereoFilterProcessor::QLXStereoFilterProcessor() :
    coefficients (new dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f))
{
}

void QLXStereoFilterProcessor::reset()
{
    state = {};
}

void QLXStereoFilterProcessor::setCoefficients (const std::array<float, 6>& values) noexcept
{
    // Same size as before, so the coefficient array keeps its storage; JUCE
    // divides by a0 here, as it always did.
    *coefficients = values;

    const auto* c = coefficients->getRawCoefficients();
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];
    identity = b0 == 1.0f && b1 == a1 && b2 == a2;
}

bool QLXStereoFilterProcessor::canSkip() const noexcept
{
    // With b0 = 1, b1 = a1 and b2 = a2 an empty memory stays empty: b1 * x - a1 * x is exactly 0.
    return identity && state[0][0] == 0.0f && state[0][1] == 0.0f && state[1][0] == 0.0f && state[1][1] == 0.0f;
}

void QLXStereoFilterProcessor::processSample (float& sample, int channel)
{
    sample = filterSample (sample, channel);
}

void QLXStereoFilterProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    auto* self = this;
    processCascade (&self, 1, output, numChannels, numSamples);
}

namespace
{
constexpr int maximumCascade = maximumUnrolledSections;

struct Cascade
{
    float b0[maximumCascade], b1[maximumCascade], b2[maximumCascade], a1[maximumCascade], a2[maximumCascade];
    float s0[maximumCascade][2], s1[maximumCascade][2];
};

// N filters in a row over one or two channels, with N known to the compiler
// so that coefficients and memories live in registers. The terms are those
// of filterSample().
template <int N>
void runCascade (Cascade& c, float* left, float* right, int numSamples) noexcept
{
    float b0[N], b1[N], b2[N], a1[N], a2[N], l0[N], l1[N], r0[N], r1[N];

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
            auto l = left[i];
            auto r = right[i];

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

            left[i] = l;
            right[i] = r;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto l = left[i];

            for (int k = 0; k < N; ++k)
            {
                const auto yl = b0[k] * l + l0[k];
                l0[k] = b1[k] * l - a1[k] * yl + l1[k];
                l1[k] = b2[k] * l - a2[k] * yl;
                l = yl;
            }

            left[i] = l;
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

void QLXStereoFilterProcessor::processCascade (QLXStereoFilterProcessor* const* filters, int numFilters, float** channels,
                                               int numChannels, int numSamples) noexcept
{
    QLXStereoFilterProcessor* running[maximumCascade] = {};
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
