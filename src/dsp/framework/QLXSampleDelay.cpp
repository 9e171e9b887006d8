/*
 * Keeps recent input in a two-channel ring so that it can be read back later by a whole number of
 * samples. push() moves the write position and read() measures backwards from it, so a block has
 * to be pushed before its delayed version is read. prepare() must come first, since both return
 * early while the ring has no length.
 */
#include "QLXSampleDelay.h"
#include "QLXTouchBuffer.h"

namespace juce
{

void QLXSampleDelay::prepare (int maximumDelaySamples, int maximumBlockSize)
{
    maximumDelay = jmax (0, maximumDelaySamples);
    // Room for the longest delay plus one block: with 100 and 64 the ring holds 164 samples, just
    // enough to read a full block at full delay.
    length = maximumDelay + jmax (1, maximumBlockSize);
    ring.setSize (maximumChannels, length);
    touchEverySample (ring);
    reset();
}

void QLXSampleDelay::reset() noexcept
{
    ring.clear();
    writeIndex = 0;
}

void QLXSampleDelay::push (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (length <= 0 || numChannels <= 0)
        return;

    // Blocks longer than the ring only leave their tail behind.
    const auto skip = jmax (0, numSamples - length);
    // At most length samples remain, so the copy wraps round the end no more than once.
    numSamples -= skip;

    for (int c = 0; c < maximumChannels; ++c)
    {
        const auto* source = channels[jmin (c, numChannels - 1)] + skip;
        auto* destination = ring.getWritePointer (c);
        // With length 164 and writeIndex 150, a block of 64 puts 14 samples at the end and 50 at
        // the start, leaving writeIndex at 50.
        const auto first = jmin (numSamples, length - writeIndex);

        FloatVectorOperations::copy (destination + writeIndex, source, first);
        FloatVectorOperations::copy (destination, source + first, numSamples - first);
    }

    writeIndex = (writeIndex + numSamples) % length;
}

void QLXSampleDelay::read (float* const* channels, int numChannels, int numSamples, int delaySamples) const noexcept
{
    if (length <= 0)
        return;

    delaySamples = jlimit (0, maximumDelay, delaySamples);
    numSamples = jmin (numSamples, length - delaySamples);
    // The remainder of a negative number is negative in C++, hence the second step. With
    // writeIndex 50, 64 samples and delay 100, -114 becomes 50, the oldest sample in a ring of
    // 164.
    const auto start = ((writeIndex - numSamples - delaySamples) % length + length) % length;

    for (int c = 0; c < jmin (numChannels, maximumChannels); ++c)
    {
        const auto* source = ring.getReadPointer (c);
        const auto first = jmin (numSamples, length - start);

        FloatVectorOperations::copy (channels[c], source + start, first);
        FloatVectorOperations::copy (channels[c] + first, source, numSamples - first);
    }
}

} // namespace juce
