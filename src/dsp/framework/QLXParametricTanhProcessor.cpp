#include "QLXParametricTanhProcessor.h"

namespace juce
{

void QLXParametricTanhProcessor::setShape (float newUpperThreshold, float newLowerThreshold, float newUpperKnee, float newLowerKnee) noexcept
{
    upperThreshold = newUpperThreshold;
    lowerThreshold = newLowerThreshold;
    upperKnee = newUpperKnee;
    lowerKnee = newLowerKnee;
    upperTanh = std::tanh (upperThreshold);
    lowerTanh = std::tanh (lowerThreshold);
}

void QLXParametricTanhProcessor::processSample (float& sample, int)
{
    sample = processValue (sample);
}

void QLXParametricTanhProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            output[c][i] = processValue (output[c][i]);
}

} // namespace juce
