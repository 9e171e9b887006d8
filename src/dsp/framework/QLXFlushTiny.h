#pragma once

namespace juce
{

/** Clears a filter state that has decayed towards the subnormal range (or is
    not a number), once per block. The threshold sits far below anything
    audible: a higher one (JUCE's filters clear under 1e-8) makes the output
    depend on where the host's block boundaries fall, and gain after the
    filter can bring that up to where it is measured. */
inline void flushTiny (float& state) noexcept
{
    if (! (state < -1.0e-30f || state > 1.0e-30f))
        state = 0.0f;
}

inline void flushTiny (double& state) noexcept
{
    if (! (state < -1.0e-30 || state > 1.0e-30))
        state = 0.0;
}

} // namespace juce
