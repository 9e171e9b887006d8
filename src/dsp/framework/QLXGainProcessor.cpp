#include "QLXGainProcessor.h"

namespace juce
{

QLXGainProcessor::QLXGainProcessor()
{
    gain.setCurrentAndTargetValue (1.0f);
}

void QLXGainProcessor::prepareToPlay (double newSampleRate, int newMaximumBlockSize)
{
    QLXProcessorBase::prepareToPlay (newSampleRate, newMaximumBlockSize);
    resetRamp();
}

void QLXGainProcessor::prepare (const dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    resetRamp();
}

void QLXGainProcessor::resetRamp()
{
    // The ramp length is floor (0.01f * rate) with the float factor widened,
    // exactly as SmoothedValue::reset (rate, seconds) computes it.
    gain.reset (sampleRate, (double) rampSeconds);
    gain.setCurrentAndTargetValue (getTargetValue());
}

void QLXGainProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    gain.setTargetValue (getTargetValue());

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            output[c][i] *= g;
    }
}

} // namespace juce
