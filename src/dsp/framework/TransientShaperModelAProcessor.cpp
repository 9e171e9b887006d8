#include "TransientShaperModelAProcessor.h"

namespace QLX
{

void TransientShaperModelAProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    if (numChannels < 1 || numSamples <= 0)
        return;

    const auto attack = getAttackAmount();
    auto* samples = output[0];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto level = std::abs (x);

        fastEnvelope = fastCoefficient * fastEnvelope + level * (1.0f - fastCoefficient) * 2.0f;
        slowEnvelope = slowCoefficient * slowEnvelope + level * (1.0f - slowCoefficient) * 3.0f;

        const auto difference = fastEnvelope - slowEnvelope;
        auto attackGain = 1.0f;
        auto sustainGain = 1.0f;

        if (difference > 0.0f)
            attackGain = 1.0f + difference * attack;
        else
            sustainGain = 1.0f - difference * sustainAmount;

        samples[i] = (1.0f - mix) * x + attackGain * x * sustainGain * mix;
    }
}

} // namespace QLX
