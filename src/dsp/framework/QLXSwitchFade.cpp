/*
 * Counts a level up or down one step per sample and uses its share of the length as the mix
 * between before and after.
 */
#include "QLXSwitchFade.h"

namespace juce
{

void QLXSwitchFade::prepare (double sampleRate, bool isRunning) noexcept
{
    // At 48 kHz this is 240 samples; at least 1, as apply() divides by it.
    length = jmax (1, roundToInt (fadeSeconds * sampleRate));
    reset (isRunning);
}

void QLXSwitchFade::reset (bool isRunning) noexcept
{
    target = isRunning;
    level = isRunning ? length : 0;
    started = false;
}

void QLXSwitchFade::apply (const float* const* before, float* const* after, int numChannels, int numSamples) noexcept
{
    const auto step = target ? 1 : -1;
    const auto scale = 1.0f / (float) length;

    for (int i = 0; i < numSamples; ++i)
    {
        // The clamp holds the level once a fade ends.
        level = jlimit (0, length, level + step);
        const auto g = (float) level * scale;

        for (int c = 0; c < numChannels; ++c)
            after[c][i] = before[c][i] + (after[c][i] - before[c][i]) * g;
    }
}

} // namespace juce
