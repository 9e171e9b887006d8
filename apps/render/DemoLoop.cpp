/*
 * Builds a drum pattern by adding short synthesised hits into a silent stereo buffer. The render
 * loop walks a grid of sixteenth notes and picks the hits from each step's place in a 16-step bar;
 * the helpers add to what is there, so tails overlap. The snare and hats draw their noise from one
 * fixed-seed generator, so changing the order or length of the hits changes the noise of the later
 * ones.
 */
#include "DemoLoop.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The pitch falls from 155 Hz towards 45 Hz, so phase is accumulated sample by sample; computing
// it as frequency times t would bend the sweep. The bounds test cuts a hit off at the buffer's
// end.
void addKick (juce::AudioBuffer<float>& out, int start, double rate, float level)
{
    const auto length = (int) (0.45 * rate);
    double phase = 0.0;

    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto frequency = 45.0 + 110.0 * std::exp (-t * 28.0);
        phase += twoPi * frequency / rate;
        const auto body = std::sin (phase) * std::exp (-t * 7.0);
        const auto click = std::exp (-t * 900.0) * 0.6;
        const auto sample = level * (float) (body + click);

        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, sample);
    }
}

void addSnare (juce::AudioBuffer<float>& out, int start, double rate, float level, juce::Random& random)
{
    const auto length = (int) (0.3 * rate);
    float lowState = 0.0f;

    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto white = 2.0f * random.nextFloat() - 1.0f;
        // A one-pole low-pass follows the noise; subtracting it below leaves the highs.
        lowState += 0.25f * (white - lowState);
        const auto noise = (white - lowState) * (float) std::exp (-t * 18.0);
        const auto tone = (float) (std::sin (twoPi * 185.0 * t) * std::exp (-t * 30.0));
        const auto sample = level * (0.7f * noise + 0.5f * tone);

        out.addSample (0, start + i, sample * 0.95f);
        if (out.getNumChannels() > 1)
            out.addSample (1, start + i, sample);
    }
}

void addHat (juce::AudioBuffer<float>& out, int start, double rate, float level, double decay, juce::Random& random)
{
    // The length follows the decay, so each hat stops at exp(-6), about 0.25% of its level: decay
    // 60 lasts 0.1 s, decay 9 about 0.67 s. Decay must be above zero.
    const auto length = (int) (6.0 / decay * rate);
    float previous = 0.0f;

    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto white = 2.0f * random.nextFloat() - 1.0f;
        const auto bright = white - previous; // a first difference keeps only the highs
        previous = white;
        const auto sample = level * bright * (float) std::exp (-t * decay);

        out.addSample (0, start + i, sample * 0.7f);
        if (out.getNumChannels() > 1)
            out.addSample (1, start + i, sample);
    }
}
} // namespace

juce::AudioBuffer<float> DemoLoop::render (double sampleRate, double seconds)
{
    const auto numSamples = juce::jmax (0, (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();

    juce::Random random (20261213);
    // At 48 kHz this is 6000 samples, so a bar of 16 steps lasts 96000 samples, or 2 s.
    const auto sixteenth = sampleRate * 60.0 / 120.0 / 4.0;
    const auto steps = (int) std::ceil (numSamples / sixteenth);

    for (int step = 0; step < steps; ++step)
    {
        // Each start is rounded from the exact position, so rounding errors do not add up at rates
        // where a sixteenth is not a whole number of samples.
        const auto start = (int) std::lround (step * sixteenth);
        const auto inBar = step % 16;

        if (inBar == 0 || inBar == 7 || inBar == 10)
            addKick (out, start, sampleRate, inBar == 0 ? 0.55f : 0.45f);

        if (inBar == 4 || inBar == 12)
            addSnare (out, start, sampleRate, 0.5f, random);

        if (inBar == 14)
            addHat (out, start, sampleRate, 0.22f, 9.0, random);
        else if (inBar % 2 == 0)
            addHat (out, start, sampleRate, inBar % 4 == 0 ? 0.2f : 0.14f, 60.0, random);
    }

    out.applyGain (0.7f); // leaves the loudest hits around -3 dBFS
    return out;
}
