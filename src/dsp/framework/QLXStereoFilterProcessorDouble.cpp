#include "QLXStereoFilterProcessorDouble.h"

namespace juce
{

void QLXStereoFilterProcessorDouble::reset()
{
    section.state = {};
}

void QLXStereoFilterProcessorDouble::setCoefficients (const std::array<double, 6>& values) noexcept
{
    // A division rather than a product with 1 / a0: b0 of a 0 dB shelf then
    // comes out as exactly 1, and the shelf is recognised as flat.
    const auto a0 = values[3];
    section.setCoefficients (values[0] / a0, values[1] / a0, values[2] / a0, values[4] / a0, values[5] / a0);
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

void QLXStereoFilterProcessorDouble::processCascade (QLXStereoFilterProcessorDouble* const* filters, int numFilters,
                                                     float** channels, int numChannels, int numSamples) noexcept
{
    QLXBiquadSection<double>* sections[maximumUnrolledSections] = {};
    jassert (numFilters <= maximumUnrolledSections);
    numFilters = jmin (numFilters, maximumUnrolledSections);

    for (int k = 0; k < numFilters; ++k)
        sections[k] = &filters[k]->section;

    QLXBiquadSection<double>::process (sections, numFilters, channels, numChannels, numSamples);
}

} // namespace juce
