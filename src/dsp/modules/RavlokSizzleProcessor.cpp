/*
 * Turns one amount into settings for three engines and runs the one that the mode selects.
 * setAmount() updates all three, so a mode change finds its engine already set. setMode() and
 * setActive() leave the engines' memory alone and raise a flag, which the next process() call
 * takes and acts on. alignDry() has to follow process(), because it relies on the note of whether
 * Grit ran in that block.
 */
#include "RavlokSizzleProcessor.h"

RavlokSizzleProcessor::RavlokSizzleProcessor()
{
    setAmount (0.0f);
}

RavlokSizzleProcessor::Settings RavlokSizzleProcessor::settingsForAmount (float a) noexcept
{
    static const juce::NormalisableRange<float> depthRange { 0.0f, 55.0f, 1.0f, 2.5f };
    static const juce::NormalisableRange<float> crushRange { 0.0f, 60.0f, 1.0f, 2.5f };

    const auto proportion = a / 100.0f;
    // The skew of 2.5 raises the proportion to the power 0.4, so low amounts already move far: at
    // 50 the proportion 0.5 becomes about 0.758, giving v near 41.7 and w 45.
    const auto v = depthRange.convertFrom0to1 (proportion);
    const auto w = (int) crushRange.convertFrom0to1 (proportion);

    Settings s;
    // v from 0 to 55 maps to -60 to -27 dB; an amount of 50 lands near -35 dB.
    s.depth = juce::Decibels::decibelsToGain (60.0f * v / 100.0f - 60.0f, -100.0f);
    s.crushProportion = w;
    s.downsampleFactor = (int) QLX::QLXDecimortProcessor::factorRange().convertFrom0to1 ((float) w / 100.0f);
    s.exciterAmount = proportion;
    return s;
}

void RavlokSizzleProcessor::setAmount (float value) noexcept
{
    const auto s = settingsForAmount (value);

    amount.store (value, std::memory_order_relaxed);
    gritEngine.setDepth (s.depth);
    crushEngine.setDownsampleFactor (s.downsampleFactor);
    exciterEngine.setAmount (s.exciterAmount);
    // At amount 0 Grit's depth is still a gain of 0.001, so this flag, not the settings, is what
    // makes process() skip the engines.
    activeByAmount.store (value > 0.0f, std::memory_order_relaxed);
}

void RavlokSizzleProcessor::setMode (int value) noexcept
{
    mode.store (value, std::memory_order_relaxed);
    // Released after the mode is stored, so a process() call that takes the flag also sees the new
    // mode.
    gritResetPending.store (true, std::memory_order_release);
}

void RavlokSizzleProcessor::setActive (bool shouldBeActive)
{
    // Grit starts from silence each time the module is switched on; going out
    // it keeps its delay until the switch has faded.
    if (shouldBeActive)
        gritResetPending.store (true, std::memory_order_release);

    QLXProcessorBase::setActive (shouldBeActive);
}

float RavlokSizzleProcessor::getLatencySamples() const noexcept
{
    // The same conditions under which process() runs Grit, the one mode that reports a delay.
    if (isActiveByAmount() && getMode() == grit && gritEngine.isActive())
        return gritEngine.getWetDelaySamples();

    return 0.0f;
}

void RavlokSizzleProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    // prepare() never overlaps processing, so the rings can be rebuilt here.
    gritEngine.prepare (spec);
    crushEngine.prepare (spec);
    exciterEngine.prepare (spec);
    gritResetPending.store (false, std::memory_order_relaxed);
}

void RavlokSizzleProcessor::reset()
{
    gritResetPending.store (false, std::memory_order_relaxed);
    gritEngine.reset();
    crushEngine.reset();
    exciterEngine.reset();
}

void RavlokSizzleProcessor::process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    // A mode change or a switch-on starts Grit from silence and Crush on a new hold.
    if (gritResetPending.exchange (false, std::memory_order_acquire))
    {
        gritEngine.clearRings();
        crushEngine.reset();
    }

    // Cleared ahead of the early return, or alignDry() would act on an earlier block's value.
    gritRanThisBlock = false;

    if (! isActiveByAmount())
        return;

    switch (getMode())
    {
        case grit:
            if (gritEngine.isActive())
            {
                gritEngine.process (input, output, numSamples, numInputChannels, numChannels);
                gritRanThisBlock = true;
            }
            break;
        case crush:
            if (crushEngine.isActive())
                crushEngine.process (input, output, numSamples, numInputChannels, numChannels);
            break;
        case exciter:
            if (exciterEngine.isActive())
                exciterEngine.process (input, output, numSamples, numInputChannels, numChannels);
            break;
        default:
            break;
    }
}

void RavlokSizzleProcessor::alignDry (const float** input, float** output, int numSamples, int numInputChannels, int numChannels)
{
    if (gritRanThisBlock)
        gritEngine.alignDry (input, output, numSamples, numInputChannels, numChannels);
}
