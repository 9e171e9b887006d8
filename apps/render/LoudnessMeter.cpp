/*
 * Feeds a whole buffer through one libebur128 state, then reads the loudness figures from it. The
 * samples must all be added before the queries, because each result covers what the state has seen
 * so far.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>
#include <memory>
#include <vector>

bool LoudnessMeter::measure (const juce::AudioBuffer<float>& buffer, double sampleRate, Figures& figures)
{
    // Each failing return comes before a figure is written, so a caller that gets false still
    // holds the defaults.
    figures = {};
    const auto channels = buffer.getNumChannels();

    if (channels < 1 || sampleRate < 1.0)
        return false;

    const auto modes = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK;
    // ebur128_destroy wants the address of the pointer, so the deleter passes that of its own
    // copy.
    const std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state (
        ebur128_init ((unsigned int) channels, (unsigned long) std::lround (sampleRate), modes),
        [] (ebur128_state* s)
        { ebur128_destroy (&s); });

    if (state == nullptr)
        return false;

    // The library takes interleaved frames; a second at a time keeps the copy small.
    const auto chunk = juce::jmax (1, (int) sampleRate);
    std::vector<float> frames ((size_t) (chunk * channels));

    for (int start = 0; start < buffer.getNumSamples(); start += chunk)
    {
        const auto n = juce::jmin (chunk, buffer.getNumSamples() - start);

        for (int c = 0; c < channels; ++c)
        {
            const auto* source = buffer.getReadPointer (c, start);
            for (int i = 0; i < n; ++i)
                frames[(size_t) (i * channels + c)] = source[i];
        }

        if (ebur128_add_frames_float (state.get(), frames.data(), (size_t) n) != EBUR128_SUCCESS)
            return false;
    }

    double value = 0.0;

    // Silence yields minus infinity here; the finite test then leaves the default in place, as it
    // does for the figures below.
    if (ebur128_loudness_global (state.get(), &value) == EBUR128_SUCCESS && std::isfinite (value))
        figures.integratedLufs = value;

    if (ebur128_loudness_range (state.get(), &value) == EBUR128_SUCCESS && std::isfinite (value))
        figures.loudnessRangeLu = value;

    if (ebur128_loudness_shortterm (state.get(), &value) == EBUR128_SUCCESS && std::isfinite (value))
        figures.shortTermLufs = value;

    double largest = 0.0;

    for (int c = 0; c < channels; ++c)
        if (ebur128_true_peak (state.get(), (unsigned int) c, &value) == EBUR128_SUCCESS)
            largest = juce::jmax (largest, value);

    // The library gives true peak as a linear amplitude, so 0.5 becomes about -6.02 dBTP. Zero has
    // no logarithm and keeps the default.
    if (largest > 0.0)
        figures.truePeakDbtp = 20.0 * std::log10 (largest);

    return true;
}
