// Cost of Heat's curves at the top rate of the high-quality path, one block's
// worth (512 host samples at eight times the rate, two channels): each curve
// plain, as the standard path runs it, and through its antiderivative, as the
// high-quality path does.

#include "dsp/modules/RavlokHeatAntialiasing.h"
#include "dsp/modules/RavlokHeatProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int topRateLength = 512 * 8;

/** The top-rate input: noise at 0.5 of full scale, band-limited the cheap
    way (straight lines between host-rate samples); silence; or a 100 Hz tone
    at 0.5, whose steps at the top rate are short enough for the fallbacks. */
std::vector<float> topRateInput (int kind)
{
    juce::Random random (42);
    std::vector<float> samples ((size_t) topRateLength, 0.0f);
    auto from = 0.0f;

    for (int i = 0; i < topRateLength; i += 8)
    {
        const auto to = 0.5f * (2.0f * random.nextFloat() - 1.0f);

        for (int j = 0; j < 8; ++j)
        {
            const auto t = (double) (i + j) / (8.0 * 48000.0);
            samples[(size_t) (i + j)] = kind == 0   ? from + (to - from) * (float) j / 8.0f
                                        : kind == 1 ? 0.0f
                                                    : 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * t);
        }

        from = to;
    }

    return samples;
}

void runCurve (benchmark::State& state, bool antiderivative)
{
    const auto mode = (int) state.range (0);
    RavlokHeatProcessor heat;
    heat.setAmount (100.0f);
    const auto curve = RavlokHeatAntiderivatives::curveFor (mode, heat.getAmount(), heat.getDrive(), heat.getShaper());
    const auto input = topRateInput ((int) state.range (1));
    std::vector<float> left (input), right (input);
    float last[2] = {}, beforeLast[2] = {};

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        int c = 0;

        for (auto* samples : { left.data(), right.data() })
        {
            if (antiderivative)
            {
                RavlokHeatAntialiasing::processChannel (curve, samples, topRateLength, last[c], beforeLast[c]);
                ++c;
                continue;
            }

            switch (mode)
            {
                case RavlokHeatProcessor::blaze:
                    for (int i = 0; i < topRateLength; ++i)
                        samples[i] = RavlokHeatProcessor::blazeCurve (samples[i], heat.getAmount());
                    break;
                case RavlokHeatProcessor::demon:
                    for (int i = 0; i < topRateLength; ++i)
                        samples[i] = RavlokHeatProcessor::demonCurve (samples[i], heat.getDrive());
                    break;
                case RavlokHeatProcessor::flame:
                    RavlokHeatProcessor::flameBlock (samples, topRateLength, heat.getDrive());
                    break;
                default:
                    heat.getShaper().processBlock (samples, topRateLength, heat.getPyroDrive());
                    break;
            }
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * 2 * topRateLength);
}

void BM_HeatCurveTopRate (benchmark::State& state) { runCurve (state, false); }
void BM_HeatCurveTopRateAntiderivative (benchmark::State& state) { runCurve (state, true); }
} // namespace

// The arguments are the mode (0 Blaze, 1 Demon, 2 Flame, 3 Pyro) and the
// input (0 noise, 1 silence, 2 a 100 Hz tone).
BENCHMARK (BM_HeatCurveTopRate)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HeatCurveTopRateAntiderivative)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1, 2 } })->Unit (benchmark::kMicrosecond);
