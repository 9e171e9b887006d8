/*
 * Filters the output buffer in place through three bands built from stored gains and frequencies.
 * Setters go through store(), which raises redesignPending; process() takes the flag and calls
 * design() before filtering, while prepare() and reset() design at once.
 */
#include "RavlokEQProcessor.h"

RavlokEQProcessor::RavlokEQProcessor()
{
    design();
}

void RavlokEQProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    for (auto* band : { &lowShelf, &midPeak, &highShelf })
        band->prepare (spec);

    // Cleared before designing: a setter that runs during design() raises the flag again and gets
    // its redesign in the next block. Cleared afterwards, that request would be lost.
    redesignPending.store (false);
    design();
}

void RavlokEQProcessor::reset()
{
    for (auto* band : { &lowShelf, &midPeak, &highShelf })
        band->reset();

    redesignPending.store (false);
    design();
}

void RavlokEQProcessor::store (std::atomic<float>& setting, float value) noexcept
{
    // Value first, flag second: once process() sees the flag, the new value is there to read.
    setting.store (value);
    redesignPending.store (true);
}

void RavlokEQProcessor::design() noexcept
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<double>;
    auto below = [this] (float frequencyHz)
    { return (double) juce::belowNyquist (frequencyHz, sampleRate); };
    lowShelf.setCoefficients (Designs::makeLowShelf (sampleRate, below (getLowShelfFrequency()), (double) bandQ, (double) getLowShelfGain()));
    midPeak.setCoefficients (Designs::makePeakFilter (sampleRate, below (getMidPeakFrequency()), (double) bandQ, (double) getMidPeakGain()));
    highShelf.setCoefficients (Designs::makeHighShelf (sampleRate, below (getHighShelfFrequency()), (double) bandQ, (double) getHighShelfGain()));
}

void RavlokEQProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    // Filter states carry on through a redesign; only reset() clears them.
    if (redesignPending.exchange (false))
        design();

    // A band at 0 dB passes the signal through and is left out of the pass.
    juce::QLXStereoFilterProcessorDouble* bands[] = { &lowShelf, &midPeak, &highShelf };
    juce::QLXStereoFilterProcessorDouble::processCascade (bands, 3, output, numChannels, numSamples);
}
