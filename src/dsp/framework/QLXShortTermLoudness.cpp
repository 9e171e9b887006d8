/*
 * Measures loudness over a sliding window made of 100 ms blocks. Samples pass through a shelf and
 * a high-pass, and their squares are summed over the channels until a block is full; finishBlock()
 * then stores that energy in a ring and publishes a new reading through atomics. prepare() must
 * run first, because the block length and the filter coefficients depend on the sample rate.
 */
#include "QLXShortTermLoudness.h"

#include "QLXFlushTiny.h"

namespace juce
{

void QLXShortTermLoudness::prepare (double sampleRate) noexcept
{
    // The two K-weighting stages of BS.1770, designed for any rate from their
    // analogue prototypes: a +4 dB shelf above about 1.7 kHz (the head's
    // effect) and a high-pass at about 38 Hz.
    {
        // The tangent compensates for the frequency warping of the bilinear transform, so the
        // corner lands where intended at any rate.
        const auto k = std::tan (MathConstants<double>::pi * 1681.974450955533 / sampleRate);
        const auto q = 0.7071752369554196;
        // The linear gain the shelf reaches at the top of the band, about 1.585; at 0 Hz the
        // coefficients give exactly 1.
        const auto vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        const auto a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        const auto k = std::tan (MathConstants<double>::pi * 38.13547087602444 / sampleRate);
        const auto q = 0.5003270373238773;
        const auto a0 = 1.0 + k / q + k * k;
        // These coefficients put a double zero at 0 Hz, so a constant offset adds nothing once the
        // filter settles. They are not divided by a0, which leaves a pass-band gain of about 1.005
        // at 48 kHz.
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }

    // 4800 samples at 48 kHz. The minimum of 1 keeps the later division valid.
    blockLength = jmax (1, (int) std::lround (sampleRate * 0.1));
    prepared = true;
    reset();
}

void QLXShortTermLoudness::reset() noexcept
{
    for (auto* stage : { &shelf, &highPass })
        for (int c = 0; c < maximumChannels; ++c)
            stage->z1[c] = stage->z2[c] = 0.0;

    blockEnergy.fill (0.0);
    energy = 0.0;
    samplesInBlock = nextBlock = blocksMeasured = 0;
    // Minus infinity stands for silence and also for nothing measured yet.
    loudnessLufs.store (-std::numeric_limits<float>::infinity(), std::memory_order_relaxed);
    measuredSeconds.store (0.0f, std::memory_order_relaxed);
}

void QLXShortTermLoudness::process (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! prepared)
        return;

    numChannels = jmin (numChannels, maximumChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            // The filter memory is kept per channel, so c has to match the channel the sample came
            // from.
            const auto weighted = highPass.process (shelf.process ((double) channels[c][i], c), c);
            energy += weighted * weighted;
        }

        // The count carries over between calls, so the 100 ms blocks do not depend on the host's
        // block size.
        if (++samplesInBlock == blockLength)
            finishBlock();
    }
}

void QLXShortTermLoudness::finishBlock() noexcept
{
    // Once the ring has gone round, this overwrites the oldest block and so slides the window on.
    blockEnergy[(size_t) nextBlock] = energy;
    nextBlock = (nextBlock + 1) % blocksPerWindow;
    energy = 0.0;
    samplesInBlock = 0;

    // States that decayed into the subnormal range cost time and add nothing.
    for (auto* stage : { &shelf, &highPass })
    {
        for (int c = 0; c < maximumChannels; ++c)
        {
            flushTiny (stage->z1[c]);
            flushTiny (stage->z2[c]);
        }
    }

    constexpr int countLimit = 100; // ten seconds: enough for anyone who asks
    blocksMeasured = jmin (blocksMeasured + 1, countLimit);

    double sum = 0.0;
    // Adding the blocks afresh avoids the rounding drift a running total would collect.
    for (auto e : blockEnergy)
        sum += e;

    // The divisor is the full window even before it has filled, so empty blocks count as silence
    // and readings start low after a reset. Channels are summed, not averaged.
    const auto meanSquare = sum / (double) (blocksPerWindow * blockLength);
    // A mean square of 1 gives -0.691 LUFS and 0.1 gives -10.691. Zero is handled apart because it
    // has no logarithm.
    const auto lufs = meanSquare > 0.0 ? -0.691 + 10.0 * std::log10 (meanSquare) : -std::numeric_limits<double>::infinity();

    loudnessLufs.store ((float) lufs, std::memory_order_relaxed);
    measuredSeconds.store ((float) blocksMeasured * 0.1f, std::memory_order_relaxed);
}

} // namespace juce
