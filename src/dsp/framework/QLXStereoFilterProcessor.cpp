#include "QLXStereoFilterProcessor.h"

namespace juce
{

QLXStereoFilterProcessor::QLXStereoFilterProcessor() :
    coefficients (new dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f))
{
    // The state is sized for the coefficients' order here, once: a filter
    // that sized it on its first sample would allocate on the audio thread.
    for (auto& f : filter)
    {
        f.coefficients = coefficients;
        f.reset();
    }
}

void QLXStereoFilterProcessor::reset()
{
    for (auto& f : filter)
        f.reset();
}

void QLXStereoFilterProcessor::setCoefficients (const std::array<float, 6>& values) noexcept
{
    // Same size as before, so the coefficient array keeps its storage.
    *coefficients = values;
}

void QLXStereoFilterProcessor::processSample (float& sample, int channel)
{
    sample = filter[(size_t) channel].processSample (sample);
}

void QLXStereoFilterProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = jmin (numChannels, (int) filter.size());

    for (int c = 0; c < channels; ++c)
    {
        auto& f = filter[(size_t) c];
        auto* data = output[c];

        for (int i = 0; i < numSamples; ++i)
            data[i] = f.processSample (data[i]);
    }
}

} // namespace juce
