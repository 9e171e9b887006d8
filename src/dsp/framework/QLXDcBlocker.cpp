#include "QLXDcBlocker.h"

namespace juce
{

void QLXDcBlocker::prepare (double sampleRate) noexcept
{
    // The bilinear transform of s / (s + w): unity at Nyquist, zero at DC.
    const auto k = sampleRate > 0.0 ? std::tan (MathConstants<double>::pi * jmin (cutoffHz / sampleRate, 0.25)) : 0.0;
    gain = 1.0 / (1.0 + k);
    pole = (1.0 - k) / (1.0 + k);
    prepared = sampleRate > 0.0;
    reset();
}

void QLXDcBlocker::reset() noexcept
{
    for (int c = 0; c < maximumChannels; ++c)
        lastInput[c] = lastOutput[c] = 0.0;
}

void QLXDcBlocker::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! prepared)
        return;

    for (int c = 0; c < jmin (numChannels, maximumChannels); ++c)
    {
        auto* data = channels[c];
        auto x1 = lastInput[c], y1 = lastOutput[c];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (double) data[i];
            const auto y = gain * (x - x1) + pole * y1;
            x1 = x;
            y1 = y;
            data[i] = (float) y;
        }

        // Flush a decayed tail rather than carry subnormals.
        lastInput[c] = x1;
        lastOutput[c] = std::abs (y1) < 1.0e-30 ? 0.0 : y1;
    }
}

} // namespace juce
