/*
 * Blends dry into processed audio in place, reading the target once per block and ramping towards
 * it.
 */
#include "QLXMixProcessor.h"

namespace juce
{

QLXMixProcessor::QLXMixProcessor()
{
    mix.setCurrentAndTargetValue (1.0f);
}

void QLXMixProcessor::prepare (const dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    mix.reset (sampleRate, (double) rampSeconds);
    mix.setCurrentAndTargetValue (getTargetValue());
}

void QLXMixProcessor::process (const float** dry, float** out, int numSamples, int, int numChannels)
{
    mix.setTargetValue (getTargetValue());

    for (int i = 0; i < numSamples; ++i)
    {
        const auto m = mix.getNextValue();

        // With m at 0.25, a wet 0.8 and a dry 0.4 give 0.2 + 0.3 = 0.5.
        for (int c = 0; c < numChannels; ++c)
            out[c][i] = out[c][i] * m + dry[c][i] * (1.0f - m);
    }
}

} // namespace juce
