/*
 * Turns a percent into a drive gain and forwards blocks to the held clipper. While that clipper is
 * inactive, both process calls leave their buffers untouched, so the dry signal is not delayed
 * either.
 */
#include "RavlokClipProcessor.h"

void RavlokClipProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    clipper.prepare (spec);
}

void RavlokClipProcessor::reset()
{
    clipper.reset();
}

void RavlokClipProcessor::process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    if (clipper.isActive())
        clipper.process (input, output, numSamples, numInputChannels, numChannels);
}

void RavlokClipProcessor::processAndAlignDry (const float** input, float** output, float** dry, int numSamples, int numChannels)
{
    if (clipper.isActive())
        clipper.processAndAlignDry (input, output, dry, numSamples, numChannels);
}

void RavlokClipProcessor::setAmount (float percent) noexcept
{
    // 50 % is +6 dB, a gain of about 2.0; 0 % is a gain of 1, not silence.
    const auto driveDb = percent * 12.0f / 100.0f;
    clipper.setGainTarget (juce::Decibels::decibelsToGain (driveDb, -100.0f));
}

void RavlokClipProcessor::setMode (int newMode) noexcept
{
    mode.store (newMode, std::memory_order_relaxed);
    clipper.setMode (newMode);
}
