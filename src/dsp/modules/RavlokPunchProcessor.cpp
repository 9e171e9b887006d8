/*
 * Runs one transient shaper per channel, and handles the first two channels in a joint call when
 * both shapers are active. In process(), an inactive shaper still follows its channel, which keeps
 * its envelopes current for when it starts. follow() does the same for both shapers when the
 * module itself is skipped.
 */
#include "RavlokPunchProcessor.h"

void RavlokPunchProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    for (auto& s : shaper)
        s.prepareToPlay (sampleRate, maximumBlockSize);
}

void RavlokPunchProcessor::reset()
{
    for (auto& s : shaper)
        s.reset();
}

void RavlokPunchProcessor::process (const float** input, float** output, int numSamples, int, int numChannels)
{
    if (numChannels >= 2 && shaper[0].isActive() && shaper[1].isActive())
    {
        QLX::TransientShaperModelAProcessor::processPair (shaper[0], shaper[1], output[0], output[1], numSamples);
        return;
    }

    // Reached for mono or when at least one shaper is inactive. Channels beyond the second have no
    // shaper and pass unchanged.
    for (int c = 0; c < juce::jmin (numChannels, (int) shaper.size()); ++c)
        if (shaper[(size_t) c].isActive())
            shaper[(size_t) c].process (input + c, output + c, numSamples, 1, 1);
        else
            shaper[(size_t) c].follow (output[c], numSamples);
}

void RavlokPunchProcessor::follow (const float* const* channels, int numSamples, int numChannels) noexcept
{
    if (numChannels >= 2)
    {
        QLX::TransientShaperModelAProcessor::followPair (shaper[0], shaper[1], channels[0], channels[1], numSamples);
        return;
    }

    for (int c = 0; c < juce::jmin (numChannels, (int) shaper.size()); ++c)
        shaper[(size_t) c].follow (channels[c], numSamples);
}

void RavlokPunchProcessor::setAttackAmount (float value) noexcept
{
    for (auto& s : shaper)
        s.setAttackAmount (value);
}
