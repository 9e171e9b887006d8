#include "QLXOversamplingCascade.h"

namespace juce
{

namespace
{
// Stage 0 doubles the host rate: its filters pass up to about 0.46 of the host
// rate and stop from 0.54, 100 dB down, so that at 44.1 kHz a component at
// 24 kHz is already gone. A later stage k only has to clear what would fold
// into that band, which leaves it a wide transition; from the third stage on
// what it clears lies so high that the curves' own harmonics there are far
// down already, and 80 dB more is plenty.
QLXHalfBandOversampler::Design designOfStage (int stage) noexcept
{
    const auto transitionWidth = stage == 0 ? 0.04f : 0.5f - 1.2f / (float) (1 << (stage + 1));
    const auto stopbandDb = stage >= 3 ? -60.0f : (stage == 2 ? -80.0f : -100.0f);
    return { transitionWidth, stopbandDb, transitionWidth, stopbandDb };
}
} // namespace

QLXOversamplingCascade::Plan QLXOversamplingCascade::Plan::standard() noexcept
{
    Plan plan;
    plan.stages[0] = QLXHalfBandOversampler::Design::standard();
    return plan;
}

QLXOversamplingCascade::Plan QLXOversamplingCascade::Plan::highQuality (int numStages) noexcept
{
    Plan plan;
    plan.numStages = jlimit (1, maximumStages, numStages);
    plan.ellipticLastStep = true;

    for (int s = 0; s < plan.numStages; ++s)
        plan.stages[(size_t) s] = designOfStage (s);

    return plan;
}

QLXOversamplingCascade::QLXOversamplingCascade (const Plan& plan) :
    numStages (jlimit (1, maximumStages, plan.numStages)),
    ellipticLastStep (plan.ellipticLastStep)
{
    // The filters' delay does not depend on the rate or the block size: it is
    // known before prepare, so a host asking for the latency early gets it.
    for (int s = 0; s < numStages; ++s)
    {
        wet[(size_t) s] = std::make_unique<QLXHalfBandOversampler> (plan.stages[(size_t) s]);
        dry[(size_t) s] = std::make_unique<QLXHalfBandOversampler> (plan.stages[(size_t) s]);

        // Stage s runs at 2^s times the host rate. With the elliptic low-pass,
        // the first stage's way down is that instead of its half-band filter,
        // which delays as much as its way up.
        if (s == 0 && ellipticLastStep)
            latencySamples += 0.5f * wet[0]->getLatencySamples() + last.getLatencySamples();
        else
            latencySamples += wet[(size_t) s]->getLatencySamples() / (float) (1 << s);
    }
}

void QLXOversamplingCascade::prepare (int maximumBlockSize)
{
    jassert (maximumBlockSize > 0);

    for (int s = 0; s < numStages; ++s)
    {
        wet[(size_t) s]->prepare (maximumBlockSize << s);
        dry[(size_t) s]->prepare (maximumBlockSize << s);
    }

    for (int c = 0; c < maximumChannels; ++c)
    {
        // Only the elliptic low-pass works out the points halfway.
        halfway[c].assign (ellipticLastStep ? (size_t) maximumBlockSize : 0, 0.0f);
        halfwayChannels[c] = halfway[c].data();
    }

    preparedBlockSize = maximumBlockSize;
    last.reset();
}

void QLXOversamplingCascade::reset() noexcept
{
    last.reset();

    for (int s = 0; s < numStages; ++s)
    {
        wet[(size_t) s]->reset();
        dry[(size_t) s]->reset();
    }
}

void QLXOversamplingCascade::up (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels,
                                 int numSamples) noexcept
{
    const float* firstIn[maximumChannels] = {};
    const float* secondIn[maximumChannels] = {};

    for (int c = 0; c < numChannels; ++c)
    {
        firstIn[c] = firstChunk[c];
        secondIn[c] = second != nullptr ? secondChunk[c] : nullptr;
    }

    for (int s = 0; s < numStages; ++s)
    {
        auto& a = *first[(size_t) s];
        const auto n = numSamples << s;

        if (second != nullptr)
            QLXHalfBandOversampler::upTogether (a, firstIn, *(*second)[(size_t) s], secondIn, numChannels, n);
        else
            a.up (firstIn, numChannels, n);

        for (int c = 0; c < numChannels; ++c)
        {
            firstIn[c] = a.getUpsampledChannel (c);

            if (second != nullptr)
                secondIn[c] = (*second)[(size_t) s]->getUpsampledChannel (c);
        }
    }
}

void QLXOversamplingCascade::down (Chain& first, float** firstChunk, Chain* second, float** secondChunk, int numChannels,
                                   int numSamples) noexcept
{
    for (int s = numStages - 1; s >= 1; --s)
    {
        float* firstOut[maximumChannels] = {};
        float* secondOut[maximumChannels] = {};

        for (int c = 0; c < numChannels; ++c)
        {
            firstOut[c] = first[(size_t) s - 1]->getUpsampledChannel (c);

            if (second != nullptr)
                secondOut[c] = (*second)[(size_t) s - 1]->getUpsampledChannel (c);
        }

        const auto n = numSamples << s;

        if (second != nullptr)
            QLXHalfBandOversampler::downTogether (*first[(size_t) s], firstOut, *(*second)[(size_t) s], secondOut, numChannels, n);
        else
            first[(size_t) s]->down (firstOut, numChannels, n);
    }

    if (! ellipticLastStep)
    {
        if (second != nullptr)
            QLXHalfBandOversampler::downTogether (*first[0], firstChunk, *(*second)[0], secondChunk, numChannels, numSamples);
        else
            first[0]->down (firstChunk, numChannels, numSamples);

        return;
    }

    const float* in[QLXDecimationLowpass::maximumLanes] = {};
    float* out[QLXDecimationLowpass::maximumLanes] = {};
    float* between[QLXDecimationLowpass::maximumLanes] = {};

    for (int c = 0; c < numChannels; ++c)
    {
        in[c] = first[0]->getUpsampledChannel (c);
        out[c] = firstChunk[c];
        between[c] = halfwayChannels[c];

        if (second != nullptr)
        {
            in[maximumChannels + c] = (*second)[0]->getUpsampledChannel (c);
            out[maximumChannels + c] = secondChunk[c];
        }
    }

    last.process (in, out, numSamples, between);
}

dsp::AudioBlock<float> QLXOversamplingCascade::topBlock (Chain& chain, float** channels, int numChannels, int numSamples) noexcept
{
    auto& top = *chain[(size_t) numStages - 1];

    for (int c = 0; c < numChannels; ++c)
        channels[c] = top.getUpsampledChannel (c);

    return { channels, (size_t) numChannels, (size_t) (numSamples << numStages) };
}

} // namespace juce
