// Heat alone in high quality, in each mode at 100 %, 48 kHz stereo in blocks
// of 512, with the dry copy the chain aligns alongside.

#include "dsp/modules/RavlokHeatProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_HeatModuleHighQuality (benchmark::State& state)
{
    RavlokHeatProcessor heat;
    heat.setMode ((int) state.range (0));
    heat.setAmount (100.0f);
    heat.setHighQuality (true);
    heat.prepare ({ 48000.0, 512, 2 });

    juce::AudioBuffer<float> wet (2, 512), dry (2, 512);
    juce::Random random (42);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto value = 0.5f * (2.0f * random.nextFloat() - 1.0f);
                wet.setSample (c, i, value);
                dry.setSample (c, i, value);
            }
        state.ResumeTiming();

        float* w[2] = { wet.getWritePointer (0), wet.getWritePointer (1) };
        float* d[2] = { dry.getWritePointer (0), dry.getWritePointer (1) };
        heat.processAndAlignDry (const_cast<const float**> (w), w, d, 512, 2);
        benchmark::DoNotOptimize (w[0]);
    }
}
} // namespace

// The argument is the mode: 0 Blaze, 1 Demon, 2 Flame, 3 Pyro.
BENCHMARK (BM_HeatModuleHighQuality)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
