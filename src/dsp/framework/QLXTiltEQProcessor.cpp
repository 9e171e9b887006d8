/*
 * Runs two shelving filters in series over the output buffer, in place. New gains travel from the
 * setter to the filters through atomics and a flag that is raised last. Whichever of process(),
 * takeShelves() or reset() runs next takes the flag and recomputes both shelves before using them.
 */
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

    // Lowered before design() reads the gains, so a gain set meanwhile raises it again and the
    // next block picks it up.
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
    // Stored after both gains, so a thread that sees the flag also sees these gains or newer ones.
    redesignPending.store (true);
}

void QLXTiltEQProcessor::design() noexcept
{
    using Designs = dsp::IIR::ArrayCoefficients<double>;
    // A gain at or below -100 dB becomes a factor of 0; 6 dB becomes about 1.995.
    const auto low = Decibels::decibelsToGain ((double) getLowShelfGainDb(), -100.0);
    const auto high = Decibels::decibelsToGain ((double) getHighShelfGainDb(), -100.0);

    lowShelf.setCoefficients (Designs::makeLowShelf (sampleRate, (double) pivotFrequency, (double) shelfQ, low));
    highShelf.setCoefficients (Designs::makeHighShelf (sampleRate, (double) pivotFrequency, (double) shelfQ, high));
}

void QLXTiltEQProcessor::takeShelves (QLXStereoFilterProcessorDouble* shelves[2]) noexcept
{
    if (redesignPending.exchange (false))
        design();

    shelves[0] = &lowShelf;
    shelves[1] = &highShelf;
}

void QLXTiltEQProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    QLXStereoFilterProcessorDouble* shelves[2] = {};
    takeShelves (shelves);
    QLXStereoFilterProcessorDouble::processCascade (shelves, 2, output, numChannels, numSamples);
}

} // namespace juce
