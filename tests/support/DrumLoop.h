/*
 * Synthesises a drum pattern from decaying sines and seeded noise. The main loop walks the buffer
 * in sixteenth steps, sixteen to a bar, and three lambdas add hits into it, so overlapping tails
 * sum; one gain at the end sets the level. The voices share one random generator, so changing the
 * order of hits or the draws per hit changes the noise of the hits that follow.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** A deterministic stereo drum loop at 120 BPM: kick on 1, 3 and the "and"
    of 3, snare on 2 and 4 with a ghost note, eighth-note closed hats panned
    right and an open hat before the bar line. Peak normalised to -6 dBFS. */
namespace DrumLoop
{
inline juce::AudioBuffer<float> make (double sampleRate, double seconds, juce::int64 seed = 7)
{
    constexpr double twoPi = 6.283185307179586;
    const auto numSamples = (int) std::lround (seconds * sampleRate);
    // At 44100 Hz this is 5512.5 rounded to 5513, so a bar takes 88208 samples, 8 more than two
    // seconds.
    const auto stepSamples = (int) std::lround (0.125 * sampleRate); // one sixteenth at 120 BPM
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::Random random (seed);

    const auto addKick = [&] (int start, float level)
    {
        double phase = 0.0;

        for (int i = 0; start + i < numSamples && i < (int) (0.6 * sampleRate); ++i)
        {
            const auto t = i / sampleRate;
            // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed sample by sample;
            // sin (2 pi f t) with a changing f would not follow that pitch.
            phase += twoPi * (48.0 + 110.0 * std::exp (-t / 0.035)) / sampleRate;
            auto s = std::sin (phase) * std::exp (-t / 0.22);

            if (t < 0.003)
                s += 0.4 * (2.0 * random.nextDouble() - 1.0) * (1.0 - t / 0.003);

            for (int c = 0; c < 2; ++c)
                buffer.addSample (c, start + i, level * (float) s);
        }
    };

    const auto addSnare = [&] (int start, float level)
    {
        double previous = 0.0;

        for (int i = 0; start + i < numSamples && i < (int) (0.4 * sampleRate); ++i)
        {
            const auto t = i / sampleRate;
            const auto white = 2.0 * random.nextDouble() - 1.0;
            const auto bright = white - 0.6 * previous; // tilt the noise up
            previous = white;
            const auto s = 0.55 * bright * std::exp (-t / 0.11) + 0.6 * std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.07);

            buffer.addSample (0, start + i, level * (float) s);
            buffer.addSample (1, start + i, level * 0.9f * (float) s);
        }
    };

    const auto addHat = [&] (int start, float level, double decaySeconds)
    {
        double previous = 0.0;

        // Six decay times leave about exp (-6) = 0.0025 of the level: 0.12 s for a closed hat,
        // 0.54 s for the open one, which rings on into the next bar. A hit near the end of the
        // buffer is cut off, not wrapped to the start.
        for (int i = 0; start + i < numSamples && i < (int) (6.0 * decaySeconds * sampleRate); ++i)
        {
            const auto t = i / sampleRate;
            const auto white = 2.0 * random.nextDouble() - 1.0;
            const auto s = 0.5 * (white - previous) * std::exp (-t / decaySeconds); // first difference: mostly highs
            previous = white;

            buffer.addSample (0, start + i, level * 0.55f * (float) s);
            buffer.addSample (1, start + i, level * (float) s);
        }
    };

    for (int step = 0; step * stepSamples < numSamples; ++step)
    {
        const auto start = step * stepSamples;
        const auto inBar = step % 16;

        if (inBar == 0 || inBar == 8 || inBar == 10)
            addKick (start, inBar == 10 ? 0.8f : 1.0f);

        if (inBar == 4 || inBar == 12)
            addSnare (start, 0.8f);
        else if (inBar == 7)
            addSnare (start, 0.2f);

        if (inBar == 14)
            addHat (start, 0.5f, 0.09);
        else if (inBar % 2 == 0)
            addHat (start, inBar % 4 == 0 ? 0.45f : 0.3f, 0.02);
    }

    // The peak is taken over both channels, so a single gain keeps the stereo balance. An empty
    // buffer has peak 0 and skips the division.
    const auto peak = buffer.getMagnitude (0, numSamples);

    if (peak > 0.0f)
        buffer.applyGain (0.5f / peak);

    return buffer;
}
} // namespace DrumLoop
