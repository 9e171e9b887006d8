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
    setting.store (value);
    redesignPending.store (true);
}

void RavlokEQProcessor::design() noexcept
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
    lowShelf.setCoefficients (Designs::makeLowShelf (sampleRate, juce::belowNyquist (getLowShelfFrequency(), sampleRate), bandQ, getLowShelfGain()));
    midPeak.setCoefficients (Designs::makePeakFilter (sampleRate, juce::belowNyquist (getMidPeakFrequency(), sampleRate), bandQ, getMidPeakGain()));
    highShelf.setCoefficients (Designs::makeHighShelf (sampleRate, juce::belowNyquist (getHighShelfFrequency(), sampleRate), bandQ, getHighShelfGain()));
}

void RavlokEQProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    // Filter states carry on through a redesign; only reset() clears them.
    if (redesignPending.exchange (false))
        design();

    // A band at 0 dB passes the signal through and is left out of the pass.
    juce::QLXStereoFilterProcessor* bands[] = { &lowShelf, &midPeak, &highShelf };
    juce::QLXStereoFilterProcessor::processCascade (bands, 3, output, numChannels, numSamples);
}
