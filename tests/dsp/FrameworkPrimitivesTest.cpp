/*
 * Checks the small DSP building blocks against closed-form values or JUCE's own filter design.
 * Each test makes its own object, sets it up, feeds it synthetic samples and compares the result,
 * exactly where a ramp must land on its target and within a tolerance where rounding builds up.
 * The gain, mix and biquad objects keep their state between calls, so consecutive calls on one
 * object continue in time and their order matters.
 */
#include "dsp/framework/CookbookBiquad.h"
#include "dsp/framework/QLXAttRelEnvelope.h"
#include "dsp/framework/QLXGainProcessor.h"
#include "dsp/framework/QLXMixProcessor.h"
#include "dsp/framework/QLXStereoFilterProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
juce::dsp::ProcessSpec spec (double rate) { return { rate, 512, 2 }; }

/** Runs the gain stage over a block of ones and returns what came out. */
std::vector<float> gainRamp (juce::QLXGainProcessor& gain, int numSamples)
{
    std::vector<float> left ((size_t) numSamples, 1.0f), right ((size_t) numSamples, 1.0f);
    float* channels[] = { left.data(), right.data() };
    // The input pointer is null, so the stage works in place on the channels, and each call moves
    // its ramp on by numSamples.
    gain.process (nullptr, channels, numSamples, 2, 2);
    return left;
}
} // namespace

TEST (GainProcessor, RampsLinearlyForTheFloatTenMilliseconds)
{
    juce::QLXGainProcessor gain;
    gain.prepare (spec (48000.0));
    gain.setTargetValue (0.5f);

    // floor (0.01f * 48000) with the float factor widened is 479 steps.
    const auto steps = (int) std::floor ((double) 0.01f * 48000.0);
    // 0.01f widened to double lies just below 0.01, so the product is about 479.99999 and floors
    // to 479; a double 0.01 would give 480.
    ASSERT_EQ (steps, 479);

    const auto out = gainRamp (gain, 600);
    const auto step = out[0] - out[1];
    // The gain moves before the first sample is scaled, so out[0] is already one step down: 1 -
    // 0.5 / 479 = 0.99896.
    EXPECT_NEAR (out[0], 1.0f - 0.5f / steps, 1.0e-6f);

    for (int i = 1; i < steps; ++i)
        ASSERT_NEAR (out[(size_t) i - 1] - out[(size_t) i], step, 1.0e-5f) << i; // float accumulation

    // Step 479 is index 478. Equality is exact because the ramp must end on the target itself, not
    // on a rounded sum near it.
    EXPECT_EQ (out[(size_t) steps - 1], 0.5f);
    EXPECT_GT (out[(size_t) steps - 2], 0.5f);
    EXPECT_EQ (out[599], 0.5f);

    // The same target again restarts nothing.
    gain.setTargetValue (0.5f);
    EXPECT_EQ (gainRamp (gain, 4)[0], 0.5f);
}

TEST (GainProcessor, ZeroChannelsStillAdvanceTheRamp)
{
    juce::QLXGainProcessor gain;
    gain.prepare (spec (44100.0));
    gain.setTargetValue (0.0f);

    // With zero channels the null pointer must not be read, while 10000 samples far outlast a ramp
    // of about 441.
    float* none[] = { nullptr };
    gain.process (nullptr, none, 10000, 0, 0);
    EXPECT_EQ (gainRamp (gain, 1)[0], 0.0f);
}

TEST (MixProcessor, EndsAreExactAndTheRampTakesFiftyMilliseconds)
{
    juce::QLXMixProcessor mix;
    mix.prepare (spec (44100.0));

    std::vector<float> dry (4000), wet (4000);
    for (size_t i = 0; i < dry.size(); ++i)
    {
        dry[i] = std::sin ((float) i * 0.01f);
        wet[i] = 0.3f * std::cos ((float) i * 0.37f);
    }

    const float* dryChannels[] = { dry.data() };
    auto runOnce = [&]
    {
        // Each run starts from a fresh copy of the wet signal, but the mixer's ramp position
        // carries over from one run to the next.
        auto out = wet;
        float* outChannels[] = { out.data() };
        mix.process (dryChannels, outChannels, (int) out.size(), 1, 1);
        return out;
    };

    EXPECT_EQ (runOnce(), wet); // target 1: the processed signal exactly

    mix.setTargetValue (0.0f);
    const auto ramp = runOnce();
    // Index 2203 is the 2204th sample, one step short of the end, so a little wet signal must
    // remain.
    EXPECT_NE (ramp[2203], dry[2203]);
    EXPECT_EQ (ramp[2204], dry[2204]); // floor (0.05f * 44100) = 2205 steps
    EXPECT_EQ (runOnce(), dry); // target 0: the dry signal exactly
}

TEST (StereoFilterProcessor, RewritingCoefficientsKeepsStateAndDoesNotAllocateAnew)
{
    juce::QLXStereoFilterProcessor filter;
    // The address is taken before the rewrite: a processor that swapped in a new coefficient
    // object would fail the comparison below.
    const auto* before = &filter.getCoefficients();
    filter.setCoefficients (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (48000.0, 1000.0f));
    EXPECT_EQ (&filter.getCoefficients(), before);

    // Matches JUCE's factory to the last bit.
    const auto reference = juce::dsp::IIR::Coefficients<float>::makeLowPass (48000.0, 1000.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (filter.getCoefficients().coefficients[i], reference->coefficients[i]);
}

TEST (EnvelopeDetector, TimeConstantIsTheTimeToOneOverE)
{
    juce::QLXEnvelopeDetector detector;
    detector.setSampleRate (44100.0);
    detector.setTimeMs (10.0f);
    // 10 ms at 44100 Hz is 441 samples, so the coefficient is exp (-1 / 441) = 0.99773, and 441
    // multiplications by it leave 1/e.
    EXPECT_FLOAT_EQ (detector.getCoefficient(), (float) std::exp (-1000.0 / (10.0 * 44100.0)));
    EXPECT_NEAR (detector.getCoefficient(), 0.998, 0.0005);
}

TEST (AttRelEnvelope, FollowAttacksOnRiseAndReleasesTheNextSample)
{
    juce::QLXAttRelEnvelope envelope;
    envelope.setAttackMs (10.0f);
    envelope.setReleaseMs (100.0f);
    envelope.prepare (48000.0);

    const auto a = envelope.getAttack().getCoefficient();
    const auto r = envelope.getRelease().getCoefficient();

    // The first argument is the new level, the second the previous envelope; the distance between
    // them shrinks by the coefficient, giving 1 - a here.
    auto g = envelope.follow (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (g, (0.0f - 1.0f) * a + 1.0f);

    // The level stops rising: the very next sample is on the release branch.
    const auto held = envelope.follow (g, g);
    EXPECT_FLOAT_EQ (held, g);
    const auto released = envelope.follow (0.0f, g);
    EXPECT_FLOAT_EQ (released, 0.0f + (g - 0.0f) * r);

    // Without the attack a rise is taken over at once, whatever the previous value.
    envelope.setAttackEnabled (false);
    EXPECT_EQ (envelope.follow (0.7f, 0.1f), 0.7f);
}

TEST (CookbookBiquad, ClampsToJustBelowNyquistAndFiltersAsDesigned)
{
    CookbookBiquad biquad;
    // 30 kHz lies above the Nyquist frequency of 22050 Hz, so the design must store 22005.9 Hz
    // instead.
    biquad.design (CookbookBiquad::lowPass, 44100, 30000.0, 1.0, 0.707);
    EXPECT_DOUBLE_EQ (biquad.frequency, 0.499 * 44100.0);

    // A 1 kHz low-pass passes 100 Hz and removes 10 kHz.
    biquad.design (CookbookBiquad::lowPass, 48000, 1000.0, 1.0, 0.707);
    biquad.clear();
    auto gainAt = [&biquad] (double frequency)
    {
        biquad.clear();
        double sum = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            const auto y = biquad.tick (std::sin (2.0 * 3.141592653589793 * frequency * i / 48000.0));
            // The first half second lets the transient die away. The measured half holds whole
            // cycles of every frequency used here, so its RMS over that of a unit sine is the
            // gain.
            if (i >= 24000)
                sum += y * y;
        }
        return std::sqrt (sum / 24000.0) / std::sqrt (0.5);
    };
    EXPECT_NEAR (gainAt (100.0), 1.0, 0.01);
    // Two poles fall about 40 dB per decade, so a tenfold frequency leaves roughly 0.01.
    EXPECT_LT (gainAt (10000.0), 0.02);

    // A shelf's gain is reached far below its corner.
    biquad.design (CookbookBiquad::lowShelf, 48000, 1000.0, 2.0, 0.707);
    EXPECT_NEAR (gainAt (20.0), 2.0, 0.02);
}

TEST (CookbookBiquad, FlushesDenormals)
{
    // The smallest normal double is about 2.2e-308: 1e-310 lies below it and becomes zero, 1e-300
    // lies above and passes unchanged.
    EXPECT_EQ (CookbookBiquad::flushDenormal (1.0e-310), 0.0);
    EXPECT_EQ (CookbookBiquad::flushDenormal (-1.0e-310), 0.0);
    EXPECT_EQ (CookbookBiquad::flushDenormal (1.0e-300), 1.0e-300);
}
