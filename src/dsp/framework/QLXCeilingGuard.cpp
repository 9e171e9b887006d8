#include "QLXCeilingGuard.h"

namespace juce
{

void QLXCeilingGuard::prepare (double sampleRate)
{
    lookahead = jmax (1, roundToInt (sampleRate * lookaheadMs / 1000.0));
    // The minimum must cover the whole averaging span of every sample it guards.
    window = lookahead + 1 + roundToInt (sampleRate * holdMs / 1000.0);

    for (int c = 0; c < maximumChannels; ++c)
    {
        delayed[c].assign ((size_t) lookahead, 0.0f);
        dryDelayed[c].assign ((size_t) lookahead, 0.0f);
    }

    held.assign ((size_t) lookahead, 1.0f);
    latencySamples.store (lookahead, std::memory_order_relaxed);
    // A full window of candidates plus the one just needed: the oldest leaves
    // only after the newest has joined, and must not be overwritten by it.
    candidateGain.assign ((size_t) window + 1, 1.0f);
    candidateTime.assign ((size_t) window + 1, 0);
    reset();
}

void QLXCeilingGuard::reset() noexcept
{
    for (int c = 0; c < maximumChannels; ++c)
    {
        std::fill (delayed[c].begin(), delayed[c].end(), 0.0f);
        std::fill (dryDelayed[c].begin(), dryDelayed[c].end(), 0.0f);
    }

    std::fill (held.begin(), held.end(), 1.0f);
    heldSum = (double) lookahead;
    position = dryPosition = 0;
    front = count = 0;
    time = 0;
}

void QLXCeilingGuard::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if (lookahead <= 0 || numChannels <= 0)
        return;

    const auto capacity = (int) candidateGain.size();

    for (int i = 0; i < numSamples; ++i)
    {
        auto peak = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            peak = jmax (peak, std::abs (channels[c][i]));

        const auto needed = peak > ceiling ? ceiling / peak : 1.0f;

        // Candidates that are not below the new one can never be the minimum again.
        while (count > 0 && candidateGain[(size_t) ((front + count - 1) % capacity)] >= needed)
            --count;

        const auto slot = (size_t) ((front + count) % capacity);
        candidateGain[slot] = needed;
        candidateTime[slot] = time;
        ++count;

        while (candidateTime[(size_t) front] <= time - window)
        {
            front = (front + 1) % capacity;
            --count;
        }

        const auto minimum = candidateGain[(size_t) front];
        heldSum += (double) minimum - (double) held[(size_t) position];
        held[(size_t) position] = minimum;
        const auto gain = (float) (heldSum / (double) lookahead);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto out = delayed[c][(size_t) position];
            delayed[c][(size_t) position] = channels[c][i];
            // The average cannot exceed what the sample needs; the clamp only
            // catches the last bit of rounding.
            channels[c][i] = jlimit (-ceiling, ceiling, out * gain);
        }

        position = position + 1 == lookahead ? 0 : position + 1;
        ++time;
    }
}

void QLXCeilingGuard::alignDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = jmin (numChannels, maximumChannels);

    if (lookahead <= 0 || numChannels <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            std::swap (dryDelayed[c][(size_t) dryPosition], channels[c][i]);

        dryPosition = dryPosition + 1 == lookahead ? 0 : dryPosition + 1;
    }
}

} // namespace juce
