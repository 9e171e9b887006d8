#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** A design frequency kept just under Nyquist. Above it the bilinear
    high-pass and low-pass designs turn unstable, which a 20 kHz setting
    reaches at host rates below 40 kHz. */
template <typename FloatType>
FloatType belowNyquist (FloatType frequencyHz, double sampleRate) noexcept
{
    return jmin (frequencyHz, static_cast<FloatType> (0.499 * sampleRate));
}

} // namespace juce
