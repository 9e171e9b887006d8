#include "QLXTiltEQProcessor.h"

namespace juce
{

QLXTiltEQProcessor::QLXTiltEQProcessor()
{
    design();
}

void QLXTiltEQProcessor::prepare (const dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    lowShelf.prepare (spec);
    highShelf.prepare (spec);

    redesignPending.store (false);
    design();
}

void QLXTiltEQProcessor::reset()
{
    if (redesignPending.exchange (false))
        design();

    lowShelf.reset();
    highShelf.reset();
}

void QLXTiltEQProcessor::setGainsDb (float newLowShelfGainDb, float newHighShelfGainDb) noexcept
{
    lowShelfGainDb.store (newLowShelfGainDb);
    highShelfGainDb.store (newHighShelfGainDb);
    redesignPending.store (true);
}

void QLXTiltEQProcessor::design() noexcept
{
    using Designs = dsp::IIR::ArrayCoefficients<float>;
    const auto low = Decibels::decibelsToGain (getLowShelfGainDb(), -100.0f);
    const auto high = Decibels::decibelsToGain (getHighShelfGainDb(), -100.0f);

    lowShelf.setCoefficients (Designs::makeLowShelf (sampleRate, pivotFrequency, shelfQ, low));
    highShelf.setCoefficients (Designs::makeHighShelf (sampleRate, pivotFrequency, shelfQ, high));
}

void QLXTiltEQProcessor::takeShelves (QLXStereoFilterProcessor* shelves[2]) noexcept
{
    if (redesignPending.exchange (false))
        design();

    shelves[0] = &lowShelf;
    shelves[1] = &highShelf;
}

void QLXTiltEQProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    QLXStereoFilterProcessor* shelves[2] = {};
    takeShelves (shelves);
    QLXStereoFilterProcessor::processCascade (shelves, 2, output, numChannels, numSamples);
}

} // namespace juce
