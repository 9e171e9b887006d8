// The chain at every sample rate a host may choose, and what it does while
// settings move: ramps, switches, narrowing.

#include "DemoLoop.h"
#include "Renderer.h"
#include "dsp/framework/TransientShaperModelAProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// One row of the table below: a label for failure messages and the parameters that bring a single
// module into the chain. In these rows a "Bypass" parameter at 1 means the module is running,
// since the settings are applied on top of a chain with everything off.
struct ModuleCase
{
    const char* name;
    Settings settings; // applied after every module is switched off
};

// Every module alone, in every mode, at full amount.
const ModuleCase everyModeAtFull[] = {
    { "Punch", { { "paramPunchBypass", 1 }, { "paramPunch", 100 } } },
    { "Boost Kick 1", { { "paramBoostBypass", 1 }, { "paramBoost", 100 }, { "paramBoostMode", 0 }, { "paramBoostFrequency", 100 } } },
    { "Boost Kick 2", { { "paramBoostBypass", 1 }, { "paramBoost", 100 }, { "paramBoostMode", 1 }, { "paramBoostFrequency", 100 } } },
    { "Boost Reso", { { "paramBoostBypass", 1 }, { "paramBoost", 100 }, { "paramBoostMode", 2 }, { "paramBoostFrequency", 100 } } },
    { "Boost Snare", { { "paramBoostBypass", 1 }, { "paramBoost", 100 }, { "paramBoostMode", 3 }, { "paramBoostFrequency", 100 } } },
    { "Body", { { "paramBodyBypass", 1 }, { "paramBody", 100 } } },
    { "Heat Blaze", { { "paramHeatBypass", 1 }, { "paramHeat", 100 }, { "paramHeatMode", 0 } } },
    { "Heat Demon", { { "paramHeatBypass", 1 }, { "paramHeat", 100 }, { "paramHeatMode", 1 } } },
    { "Heat Flame", { { "paramHeatBypass", 1 }, { "paramHeat", 100 }, { "paramHeatMode", 2 } } },
    { "Heat Pyro", { { "paramHeatBypass", 1 }, { "paramHeat", 100 }, { "paramHeatMode", 3 } } },
    { "Sizzle Grit", { { "paramSizzleBypass", 1 }, { "paramSizzle", 100 }, { "paramSizzleMode", 0 } } },
    { "Sizzle Crush", { { "paramSizzleBypass", 1 }, { "paramSizzle", 100 }, { "paramSizzleMode", 1 } } },
    { "Sizzle Exciter", { { "paramSizzleBypass", 1 }, { "paramSizzle", 100 }, { "paramSizzleMode", 2 } } },
    { "Width wide", { { "paramWidthBypass", 1 }, { "paramWidth", 100 }, { "paramWidthUseHighPass", 1 }, { "paramWidthFrequency", 500 } } },
    { "Width mono", { { "paramWidthBypass", 1 }, { "paramWidth", 0 } } },
    { "Width narrow", { { "paramWidthBypass", 1 }, { "paramWidth", 20 } } },
    { "Filter", { { "paramFilterBypass", 1 }, { "paramFilterHpf", 300 }, { "paramFilterLpf", 20000 }, { "paramFilterTilt", 100 } } },
    { "EQ", { { "paramEQBypass", 1 }, { "paramEQLowShelfGain", 15 }, { "paramEQLowMidPeakGain", 15 }, { "paramEQHighShelfGain", 15 } } },
    { "Clip Soft", { { "paramClipBypass", 1 }, { "paramClip", 100 }, { "paramClipMode", 0 } } },
    { "Clip Hard", { { "paramClipBypass", 1 }, { "paramClip", 100 }, { "paramClipMode", 1 } } },
};

// The 20000 used for paramFilterLpf in the table lies above half of the three lowest rates (8000,
// 11025 and 16000), so those rates also cover a setting beyond the Nyquist frequency.
const double everyRate[] = { 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

void apply (juce::AudioProcessorValueTreeState& tree, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        setParameter (tree, id, value);
}

/** Loud noise and a low sine, the kind of thing a drum bus sees. */
juce::AudioBuffer<float> testSignal (double rate, double seconds)
{
    // Truncates to whole samples: 0.25 s at 22050 Hz is 5512.5 and gives 5512. Code that needs a
    // length should ask the buffer rather than recompute it.
    const auto n = (int) (rate * seconds);
    auto buffer = noise (2, n, 0.5f, 11);
    const auto low = sine (2, n, 60.0, rate, 0.4f);

    for (int c = 0; c < 2; ++c)
        buffer.addFrom (c, 0, low, c, 0, n);

    return buffer;
}

juce::AudioBuffer<float> renderWith (const Settings& settings, const juce::AudioBuffer<float>& input, double rate, int blockSize = 512)
{
    // A new processor for every render keeps filter, envelope and delay state from leaking between
    // cases. The order matters too: switching all modules off after applying the settings would
    // undo the power switches they contain.
    TorvanisRavlokAudioProcessor processor;
    switchAllModulesOff (processor.getParameterTree());
    apply (processor.getParameterTree(), settings);
    return Renderer::process (processor, input, rate, blockSize);
}

double sideLevelDb (const juce::AudioBuffer<float>& out, int from, double frequencyHz, double rate)
{
    const auto n = out.getNumSamples() - from;
    std::vector<float> side ((size_t) n);

    // The side is left minus right without halving, so levels read 6 dB above a (L - R) / 2
    // convention. Callers compare two such levels, where the offset cancels. Samples before `from`
    // are left out so that start-up does not colour the measurement.
    for (int i = 0; i < n; ++i)
        side[(size_t) i] = out.getSample (0, from + i) - out.getSample (1, from + i);

    return Measure::decibels (Measure::amplitude (side.data(), n, frequencyHz, rate));
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    auto largest = 0.0f;

    // Starts at from + 1 so both samples of each pair lie inside [from, to); the jump into `from`
    // is not counted. A range with fewer than two samples gives 0.
    for (int i = from + 1; i < to; ++i)
        largest = juce::jmax (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return largest;
}
} // namespace

TEST (EveryRate, EveryModuleInEveryModeStaysFiniteAndBounded)
{
    for (const auto rate : everyRate)
    {
        const auto input = testSignal (rate, 0.25);

        for (const auto& c : everyModeAtFull)
        {
            // Nine rates times twenty table rows make 180 renders through the same assertions, so
            // the trace is what tells a failing combination apart.
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");
            const auto out = renderWith (c.settings, input, rate);

            auto largest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                {
                    const auto y = out.getSample (ch, i);
                    // This has to come before the maximum: comparisons with NaN are false, so jmax
                    // would keep the old value and a NaN would slip past the bound below.
                    ASSERT_TRUE (std::isfinite (y)) << "channel " << ch << " sample " << i;
                    largest = juce::jmax (largest, std::abs (y));
                }

            EXPECT_LT (largest, 8.0f);
        }
    }
}

TEST (EveryRate, WideningSoundsTheSameAt96kHzAsAt44k1)
{
    // A centred signal has no side; what comes out as side is the synthetic one.
    const Settings wide { { "paramWidthBypass", 1 }, { "paramWidth", 100 } };

    auto sideAt = [&] (double rate, double frequencyHz)
    {
        // Renders 0.5 s and measures the last 0.3 s. That span holds whole cycles of each tested
        // frequency at both rates, for example 75 cycles at 250 Hz, so the amplitude estimate is
        // not skewed by a partial cycle.
        const auto out = renderWith (wide, sine (2, (int) (0.5 * rate), frequencyHz, rate, 0.25f), rate);
        return sideLevelDb (out, (int) (0.2 * rate), frequencyHz, rate);
    };

    // Near the side high-pass (210 Hz) and in the band.
    for (const auto frequencyHz : { 250.0, 1000.0, 4000.0 })
        EXPECT_NEAR (sideAt (96000.0, frequencyHz), sideAt (44100.0, frequencyHz), 0.5) << frequencyHz << " Hz";

    // The synthetic side starts one sum delay (8.5 ms) after a click, at any rate.
    auto onsetMs = [&] (double rate)
    {
        // Both channels get the same click at sample 10, so left and right differ only once the
        // synthetic side arrives. The time is counted from the click, not from the start of the
        // buffer, and the small threshold ignores rounding residue.
        juce::AudioBuffer<float> click (2, (int) (0.05 * rate));
        click.clear();
        click.setSample (0, 10, 0.5f);
        click.setSample (1, 10, 0.5f);
        const auto out = renderWith (wide, click, rate);

        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i) - out.getSample (1, i)) > 1.0e-6f)
                return (i - 10) * 1000.0 / rate;

        // Reached when no side ever appears. If both rates returned -1 their comparison would
        // still pass; the check against 8.5 ms is what fails then.
        return -1.0;
    };

    // One sample at 44100 Hz lasts about 0.023 ms, so 0.05 ms allows the onset to land roughly two
    // samples off.
    EXPECT_NEAR (onsetMs (96000.0), onsetMs (44100.0), 0.05);
    EXPECT_NEAR (onsetMs (44100.0), 8.5, 0.05);
}

TEST (EveryRate, PunchFollowersKeepTheirTimeConstants)
{
    auto slowEnvelopeAfter = [] (double rate, double ms)
    {
        QLX::TransientShaperModelAProcessor shaper;
        shaper.prepare ({ rate, 4096, 1 });

        // With a constant input of 1 the slow follower climbs towards 3. At 44100 Hz, 25 ms is
        // 1102 samples and 3 x (1 - 0.9991^1102) is about 1.89, still well short of the limit, so
        // a wrong time constant shows. Keeping 0.9991 at 192000 Hz would give about 2.96 after
        // 4800 samples. A much longer run would settle near 3 at any rate and prove nothing.
        std::vector<float> ones ((size_t) (rate * ms / 1000.0), 1.0f);
        float* channel[] = { ones.data() };
        // Input and output are the same array, so the ones are overwritten; only the envelope left
        // behind is of interest. The cast is needed because C++ does not convert float** to const
        // float** implicitly.
        shaper.process (const_cast<const float**> (channel), channel, (int) ones.size(), 1, 1);
        return shaper.getSlowEnvelope();
    };

    // At the voicing rate the coefficients are exactly the voiced ones.
    QLX::TransientShaperModelAProcessor atVoicingRate;
    atVoicingRate.prepare ({ 44100.0, 512, 1 });
    // Equality is exact on purpose. The punch tests compare samples at 44100 Hz with a reference
    // built from the literal factors, and a rate conversion that merely came close would break
    // them.
    EXPECT_EQ (atVoicingRate.getFastCoefficient(), QLX::TransientShaperModelAProcessor::fastCoefficient);
    EXPECT_EQ (atVoicingRate.getSlowCoefficient(), QLX::TransientShaperModelAProcessor::slowCoefficient);

    for (const auto rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
        EXPECT_NEAR (slowEnvelopeAfter (rate, 25.0), slowEnvelopeAfter (44100.0, 25.0), 0.01 * slowEnvelopeAfter (44100.0, 25.0))
            << rate << " Hz";
}

TEST (Switching, BoostFrequencyJumpGlidesInsideALongBlock)
{
    // Redesigning every few samples inside one 512-sample block gives what
    // 32-sample host blocks give; redesigning per block would not.
    auto renderJump = [] (int blockSize)
    {
        // The start frequency is set before prepareToPlay, so the processor is prepared with it
        // already in place and the later jump is the only parameter change during the render.
        TorvanisRavlokAudioProcessor processor;
        auto& tree = processor.getParameterTree();
        switchAllModulesOff (tree);
        apply (tree, { { "paramBoostBypass", 1 }, { "paramBoost", 100 }, { "paramBoostMode", 0 }, { "paramBoostFrequency", 0 } });
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        auto signal = testSignal (48000.0, 0.1);
        // This buffer and `rest` refer to the memory of `signal` without copying, so processing
        // writes straight into the buffer that is returned. 2048 is a multiple of both 512 and 32,
        // which makes the jump fall on a block boundary at the same sample in both renders.
        juce::AudioBuffer<float> first (signal.getArrayOfWritePointers(), 2, 0, 2048);
        processInBlocks (processor, first, blockSize);
        setParameter (tree, "paramBoostFrequency", 100.0f);
        juce::AudioBuffer<float> rest (signal.getArrayOfWritePointers(), 2, 2048, signal.getNumSamples() - 2048);
        processInBlocks (processor, rest, blockSize);
        return signal;
    };

    const auto longBlocks = renderJump (512);
    const auto shortBlocks = renderJump (32);

    auto largest = 0.0f;
    // The two renders are subtracted sample by sample, which works only because testSignal yields
    // the same samples on each call. A limit of 1e-4 is 80 dB below full scale.
    for (int i = 0; i < longBlocks.getNumSamples(); ++i)
        largest = juce::jmax (largest, std::abs (longBlocks.getSample (0, i) - shortBlocks.getSample (0, i)));

    EXPECT_LT (largest, 1.0e-4f);
}

TEST (Switching, NarrowingTreatsBothSidesAlike)
{
    const Settings narrow { { "paramWidthBypass", 1 }, { "paramWidth", 25 } };
    const auto tone = sine (1, 24000, 440.0, 48000.0, 0.5f);

    auto levelsFor = [&] (int sourceChannel)
    {
        // The tone sits in one channel and the other is silent, so whatever appears there came
        // across through the narrowing.
        juce::AudioBuffer<float> in (2, tone.getNumSamples());
        in.clear();
        in.copyFrom (sourceChannel, 0, tone, 0, 0, tone.getNumSamples());
        const auto out = renderWith (narrow, in, 48000.0);
        // The pair is ordered by role, source channel first, not left first. Thus 1 -
        // sourceChannel picks the opposite channel, and the two runs can be compared member by
        // member.
        return std::pair { rms (out.getReadPointer (sourceChannel), out.getNumSamples()),
                           rms (out.getReadPointer (1 - sourceChannel), out.getNumSamples()) };
    };

    const auto [leftOwn, leftOther] = levelsFor (0);
    const auto [rightOwn, rightOther] = levelsFor (1);

    EXPECT_NEAR (gainDb (leftOwn, rightOwn), 0.0, 0.1);
    EXPECT_NEAR (gainDb (leftOther, rightOther), 0.0, 0.1);
    // Requires the opposite channel to be no more than 20 dB below the source, so that a narrowing
    // stage which passes nothing across cannot count as symmetrical.
    EXPECT_GT (leftOther, 0.1 * leftOwn) << "the other side hears the source";
}

TEST (Switching, PowerSwitchesAndBodyEngagingDoNotClick)
{
    // A 100 Hz sine moves at most 0.0066 per sample at 48 kHz; a switch that
    // jumps would step by a large part of the difference between the states.
    struct SwitchCase
    {
        const char* name;
        Settings settings;
        const char* parameter;
        float from, to;
    };

    // The rows cover both directions, 1 to 0 and 0 to 1. "Body engaging" differs from the others:
    // its power switch stays on while the amount leaves zero.
    const SwitchCase cases[] = {
        { "Heat", { { "paramHeat", 100 }, { "paramHeatMode", 3 } }, "paramHeatBypass", 1, 0 },
        { "Clip", { { "paramClip", 100 }, { "paramClipMode", 1 } }, "paramClipBypass", 0, 1 },
        { "Boost", { { "paramBoost", 100 }, { "paramBoostFrequency", 5 } }, "paramBoostBypass", 0, 1 },
        { "Body", { { "paramBody", 100 } }, "paramBodyBypass", 1, 0 },
        { "Body engaging", { { "paramBodyBypass", 1 } }, "paramBody", 0, 1 },
        { "Punch", { { "paramPunch", 100 } }, "paramPunchBypass", 0, 1 },
        { "EQ", { { "paramEQLowShelfGain", 15 } }, "paramEQBypass", 1, 0 },
        { "Filter", { { "paramFilterHpf", 150 } }, "paramFilterBypass", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        TorvanisRavlokAudioProcessor processor;
        auto& tree = processor.getParameterTree();
        // Unlike renderWith, this does not switch the other modules off first, so they stay at
        // their defaults. The start value is set before prepareToPlay, so the first state is in
        // force from the first sample.
        apply (tree, c.settings);
        setParameter (tree, c.parameter, c.from);
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        // The switch lands near a crest of the sine, where the two states differ most.
        constexpr int switchAt = 24120;
        auto signal = sine (2, 48000, 100.0, 48000.0, 0.5f);
        juce::AudioBuffer<float> first (signal.getArrayOfWritePointers(), 2, 0, switchAt);
        processInBlocks (processor, first, 512);

        setParameter (tree, c.parameter, c.to);
        juce::AudioBuffer<float> rest (signal.getArrayOfWritePointers(), 2, switchAt, signal.getNumSamples() - switchAt);
        processInBlocks (processor, rest, 512);

        // Either state may have steeper slopes than the plain sine, as clipping and saturation do,
        // so the larger of the two is the yardstick. The windows leave out the first 0.25 s and
        // wait about as long after the switch, so that neither includes a transition.
        const auto steady = juce::jmax (largestStep (signal, 0, 12000, switchAt - 100), largestStep (signal, 0, 36000, 48000));
        // Covers 100 samples before the switch and about 42 ms after it. Anything from there up to
        // sample 36000 falls in neither window, so a longer ramp would be judged only in part.
        const auto aroundSwitch = largestStep (signal, 0, switchAt - 100, switchAt + 2000);
        EXPECT_LT (aroundSwitch, steady + 0.01f);
    }
}

TEST (BlockSizes, EveryBlockSizeGivesTheSameRender)
{
    // Every module at its costliest, in both qualities and every Sizzle mode:
    // a host's real-time block size and its bounce's must sound the same.
    Settings everything;
    for (const auto* id : { "paramPunch", "paramBoost", "paramBody", "paramHeat", "paramSizzle", "paramClip" })
        everything.push_back ({ id, 100.0f });
    for (const auto* id : { "paramPunchBypass", "paramBoostBypass", "paramBodyBypass", "paramHeatBypass", "paramSizzleBypass",
                            "paramWidthBypass", "paramFilterBypass", "paramEQBypass", "paramClipBypass" })
        everything.push_back ({ id, 1.0f });
    // The Sizzle mode is missing from this list because the loop below sets it separately for each
    // render.
    everything.insert (everything.end(), { { "paramHeatMode", 3 }, { "paramBoostFrequency", 100 }, { "paramWidth", 100 }, { "paramWidthUseHighPass", 1 }, { "paramWidthFrequency", 500 }, { "paramFilterHpf", 300 }, { "paramFilterLpf", 12000 }, { "paramFilterTilt", 80 }, { "paramEQLowShelfGain", 15 }, { "paramEQLowMidPeakGain", 15 }, { "paramEQHighShelfGain", 15 }, { "paramClipMode", 1 } });

    constexpr double rate = 48000.0;
    const auto input = DemoLoop::render (rate, 1.0);

    for (const int sizzleMode : { 0, 1, 2 })
    {
        for (const bool highQuality : { false, true })
        {
            auto render = [&] (int blockSize)
            {
                TorvanisRavlokAudioProcessor processor;
                switchAllModulesOff (processor.getParameterTree());
                for (const auto& [id, value] : everything)
                    setParameter (processor.getParameterTree(), id, value);
                setParameter (processor.getParameterTree(), "paramSizzleMode", (float) sizzleMode);
                processor.setHighQuality (highQuality);
                // Every render builds its own processor, so the seed is pinned to one number to
                // keep random material from differing between the renders being compared.
                processor.getChain().sizzle.setGritSeed (7);
                return Renderer::process (processor, input, rate, blockSize);
            };

            const auto reference = render (512);
            // A silent reference would make the relative differences below meaningless, so the
            // test stops here.
            ASSERT_GT (Measure::rms (reference), 0.01);

            // The sizes span the extremes. 1 gives the most calls, 7 does not divide the
            // 512-sample reference blocks and so shifts every boundary, and 4096 exceeds them. A
            // limit of -100 dB allows a difference of one part in 100000 relative to the
            // reference.
            for (const int blockSize : { 1, 7, 64, 4096 })
                EXPECT_LT (Measure::relativeDifferenceDb (render (blockSize), reference), -100.0)
                    << "Sizzle mode " << sizzleMode << (highQuality ? ", high quality" : "") << ", block " << blockSize;
        }
    }
}
