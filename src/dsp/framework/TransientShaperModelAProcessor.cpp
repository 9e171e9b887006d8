/*
 * Shapes transients by comparing a fast and a slow envelope of the rectified signal and turning
 * their difference into a gain. The rate sets the two follower coefficients, and the envelopes
 * persist in the object from block to block. Each block is either processed or merely followed;
 * both advance the envelopes by the same formula, so a caller can switch between them without a
 * jump in the state. The pair versions do the same for two independent objects in one loop.
 */
#include "TransientShaperModelAProcessor.h"

namespace QLX
{

float TransientShaperModelAProcessor::coefficientAtRate (float coefficientAtVoicingRate, double rate) noexcept
{
    // c = exp (-1 / (tau * fs)), so c^(fs0 / fs) keeps tau; at fs0 it is c exactly.
    if (rate <= 0.0)
        return coefficientAtVoicingRate;

    // At 88.2 kHz the exponent is 0.5 and 0.8991 becomes about 0.9482, so two samples decay as far
    // as one does at 44.1 kHz.
    return (float) std::pow ((double) coefficientAtVoicingRate, voicingSampleRate / rate);
}

void TransientShaperModelAProcessor::updateCoefficients() noexcept
{
    fast = coefficientAtRate (fastCoefficient, sampleRate);
    slow = coefficientAtRate (slowCoefficient, sampleRate);
}

void TransientShaperModelAProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    // Reads the inherited sampleRate, so it follows the base call.
    updateCoefficients();
}

void TransientShaperModelAProcessor::prepareToPlay (double newSampleRate, int newMaximumBlockSize)
{
    QLXProcessorBase::prepareToPlay (newSampleRate, newMaximumBlockSize);
    updateCoefficients();
}

void TransientShaperModelAProcessor::reset()
{
    // With both envelopes at zero, the first sound after a reset counts as an attack. The
    // coefficients stay.
    fastEnvelope = 0.0f;
    slowEnvelope = 0.0f;
}

void TransientShaperModelAProcessor::followPair (TransientShaperModelAProcessor& left, TransientShaperModelAProcessor& right,
                                                 const float* leftSamples, const float* rightSamples, int numSamples) noexcept
{
    // The two channels' envelopes in one loop, so they advance side by side.
    auto leftFast = left.fastEnvelope, leftSlow = left.slowEnvelope;
    auto rightFast = right.fastEnvelope, rightSlow = right.slowEnvelope;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = std::abs (leftSamples[i]);
        const auto r = std::abs (rightSamples[i]);
        // Must stay the same arithmetic as ShaperPass::step(), or the envelopes would shift when a
        // caller changes from following to processing.
        leftFast = left.fast * leftFast + l * (1.0f - left.fast) * 2.0f;
        rightFast = right.fast * rightFast + r * (1.0f - right.fast) * 2.0f;
        leftSlow = left.slow * leftSlow + l * (1.0f - left.slow) * 3.0f;
        rightSlow = right.slow * rightSlow + r * (1.0f - right.slow) * 3.0f;
    }

    left.fastEnvelope = leftFast;
    left.slowEnvelope = leftSlow;
    right.fastEnvelope = rightFast;
    right.slowEnvelope = rightSlow;
}

void TransientShaperModelAProcessor::follow (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto level = std::abs (samples[i]);
        fastEnvelope = fast * fastEnvelope + level * (1.0f - fast) * 2.0f;
        slowEnvelope = slow * slowEnvelope + level * (1.0f - slow) * 3.0f;
    }
}

namespace
{
// One shaper's state for a block, in locals so that the compiler keeps it in
// registers (the samples could alias the members).
struct ShaperPass
{
    // Callers fill these by position and all are floats, so a changed order would still compile
    // but mix up the values.
    float fast, slow, attack, sustain, mix, fastEnvelope, slowEnvelope;

    float step (float x) noexcept
    {
        const auto level = std::abs (x);

        fastEnvelope = fast * fastEnvelope + level * (1.0f - fast) * 2.0f;
        slowEnvelope = slow * slowEnvelope + level * (1.0f - slow) * 3.0f;

        const auto difference = fastEnvelope - slowEnvelope;
        auto attackGain = 1.0f;
        auto sustainGain = 1.0f;

        // Only one of the two gains leaves 1 on a given sample. From zero envelopes at 44.1 kHz, a
        // sample of 1.0 gives 0.2018 - 0.0027, about 0.199, so an attack amount of 1 yields a gain
        // of about 1.199. On a steady 0.5 the envelopes settle at 1.0 and 1.5, and the sustain
        // branch applies.
        if (difference > 0.0f)
            attackGain = 1.0f + difference * attack;
        else
            sustainGain = 1.0f - difference * sustain;

        return (1.0f - mix) * x + attackGain * x * sustainGain * mix;
    }
};
} // namespace

void TransientShaperModelAProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    if (numChannels < 1 || numSamples <= 0)
        return;

    // The attack amount is read once here, so a change from another thread takes effect with the
    // next block.
    ShaperPass pass { fast, slow, getAttackAmount(), sustainAmount, mix, fastEnvelope, slowEnvelope };
    auto* samples = output[0];

    for (int i = 0; i < numSamples; ++i)
        samples[i] = pass.step (samples[i]);

    // Hands the envelopes back so the next block carries on from them.
    fastEnvelope = pass.fastEnvelope;
    slowEnvelope = pass.slowEnvelope;
}

void TransientShaperModelAProcessor::processPair (TransientShaperModelAProcessor& left, TransientShaperModelAProcessor& right,
                                                  float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // The two sides share nothing, so each channel gets its own gain. They must be different
    // objects: with one object passed twice, the right side's envelopes would overwrite the
    // left's.
    ShaperPass l { left.fast, left.slow, left.getAttackAmount(), left.sustainAmount, left.mix, left.fastEnvelope, left.slowEnvelope };
    ShaperPass r { right.fast, right.slow, right.getAttackAmount(), right.sustainAmount, right.mix, right.fastEnvelope, right.slowEnvelope };

    for (int i = 0; i < numSamples; ++i)
    {
        leftSamples[i] = l.step (leftSamples[i]);
        rightSamples[i] = r.step (rightSamples[i]);
    }

    left.fastEnvelope = l.fastEnvelope;
    left.slowEnvelope = l.slowEnvelope;
    right.fastEnvelope = r.fastEnvelope;
    right.slowEnvelope = r.slowEnvelope;
}

} // namespace QLX
