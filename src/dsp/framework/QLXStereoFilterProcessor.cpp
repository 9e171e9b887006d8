/*
 * Filters stereo float blocks in place through a biquad section that holds the memories and its
 * own copy of the coefficients. A new design goes first into the JUCE object, then into the
 * section, so both stay in step. Block calls run as a cascade of one.
 */
#include "QLXStereoFilterProcessor.h"

namespace juce
{

QLXStereoFilterProcessor::QLXStereoFilterProcessor() :
    coefficients (new dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f))
{
}

void QLXStereoFilterProcessor::reset()
{
    section.state = {};
}

void QLXStereoFilterProcessor::setCoefficients (const std::array<float, 6>& values) noexcept
{
    // Same size as before, so the coefficient array keeps its storage; JUCE
    // divides by a0 here, as it always did.
    *coefficients = values;

    // The JUCE array has a0 already divided out, so index 3 is a1 and index 4 is a2.
    const auto* c = coefficients->getRawCoefficients();
    section.setCoefficients (c[0], c[1], c[2], c[3], c[4]);
}

void QLXStereoFilterProcessor::processSample (float& sample, int channel)
{
    sample = filterSample (sample, channel);
}

// Ignores the input pointers: output must already hold the signal.
void QLXStereoFilterProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    auto* self = this;
    processCascade (&self, 1, output, numChannels, numSamples);
}

void QLXStereoFilterProcessor::processCascade (QLXStereoFilterProcessor* const* filters, int numFilters, float** channels,
                                               int numChannels, int numSamples) noexcept
{
    QLXBiquadSection<float>* sections[maximumUnrolledSections] = {};
    jassert (numFilters <= maximumUnrolledSections);
    numFilters = jmin (numFilters, maximumUnrolledSections);

    for (int k = 0; k < numFilters; ++k)
        sections[k] = &filters[k]->section;

    QLXBiquadSection<float>::process (sections, numFilters, channels, numChannels, numSamples);
}

} // namespace juce
