#include "dsp/framework/QLXHalfBandOversampler.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

// The oversampler must be JUCE's polyphase IIR oversampler in all but speed:
// the same samples at twice the rate and the same samples back, block after
// block, for two channels and for one. Only as a signal fades out do the two
// part: JUCE clears memories under 1e-8 at the end of every call, this one
// only those on their way to the subnormal range, so that its output does
// not depend on where the blocks end.
TEST (HalfBandOversampler, MatchesJuceSampleForSample)
{
    for (const auto numChannels : { 1, 2 })
    {
        constexpr int maximumBlock = 256;
        juce::dsp::Oversampling<float> reference ((size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false);
        reference.initProcessing (maximumBlock);
        juce::QLXHalfBandOversampler oversampler;
        oversampler.prepare (maximumBlock);

        EXPECT_FLOAT_EQ (oversampler.getLatencySamples(), reference.getLatencyInSamples());

        // Loud, then fading to nearly nothing, so that the flushing of tiny memories is reached too.
        constexpr int fadeStart = 3000;
        constexpr float flushedAway = 1.0e-7f; // what JUCE's flushing can take out of a sample
        auto signal = TestSignals::noise (numChannels, 6000, 0.9f, 7);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 3000; i < 6000; ++i)
                signal.setSample (c, i, signal.getSample (c, i) * std::pow (1.0e-12f, (float) (i - 3000) / 3000.0f));

        auto expected = signal;
        auto actual = signal;
        const int blockSizes[] = { 256, 1, 37, 200, 3 };
        int mismatchesUp = 0;

        for (int start = 0, b = 0; start < signal.getNumSamples(); ++b)
        {
            const auto n = juce::jmin (blockSizes[b % 5], signal.getNumSamples() - start);
            float* e[2] = {};
            float* a[2] = {};

            for (int c = 0; c < numChannels; ++c)
            {
                e[c] = expected.getWritePointer (c, start);
                a[c] = actual.getWritePointer (c, start);
            }

            juce::dsp::AudioBlock<float> block (e, (size_t) numChannels, (size_t) n);
            auto up = reference.processSamplesUp (block);
            oversampler.up (a, numChannels, n);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < 2 * n; ++i)
                    mismatchesUp += std::abs (up.getSample (c, i) - oversampler.getUpsampledChannel (c)[i]) > (start < fadeStart ? 0.0f : flushedAway) ? 1 : 0;

            // Something non-linear in between, as the modules do.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < 2 * n; ++i)
                {
                    up.setSample (c, i, std::tanh (2.0f * up.getSample (c, i)));
                    oversampler.getUpsampledChannel (c)[i] = std::tanh (2.0f * oversampler.getUpsampledChannel (c)[i]);
                }

            reference.processSamplesDown (block);
            oversampler.down (a, numChannels, n);
            start += n;
        }

        EXPECT_EQ (mismatchesUp, 0) << numChannels << " channel(s)";

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_NEAR (actual.getSample (c, i), expected.getSample (c, i), i < fadeStart ? 0.0f : flushedAway) << "channel " << c << ", sample " << i;
    }
}

// However the host cuts the stream into blocks, the same samples come out,
// down to the last decaying bit of a fade.
TEST (HalfBandOversampler, TheBlockSizeChangesNothing)
{
    auto signal = TestSignals::noise (2, 6000, 0.9f, 7);

    for (int c = 0; c < 2; ++c)
        for (int i = 3000; i < 6000; ++i)
            signal.setSample (c, i, signal.getSample (c, i) * std::pow (1.0e-12f, (float) (i - 3000) / 3000.0f));

    auto run = [&] (int blockSize)
    {
        juce::QLXHalfBandOversampler oversampler;
        oversampler.prepare (256);
        auto buffer = signal;

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
            float* channels[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            oversampler.up (channels, 2, n);
            oversampler.down (channels, 2, n);
        }

        return buffer;
    };

    const auto whole = run (256);

    for (const int blockSize : { 1, 3, 37, 200 })
    {
        const auto cut = run (blockSize);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                ASSERT_EQ (cut.getSample (c, i), whole.getSample (c, i)) << "block " << blockSize << ", channel " << c << ", sample " << i;
    }
}

// Two oversamplers run side by side (a wet path and its dry copy) give each
// exactly what it gets when run alone.
TEST (HalfBandOversampler, RunningTwoTogetherChangesNothing)
{
    for (const auto numChannels : { 1, 2 })
    {
        constexpr int maximumBlock = 128;
        juce::QLXHalfBandOversampler aloneA, aloneB, togetherA, togetherB;

        for (auto* o : { &aloneA, &aloneB, &togetherA, &togetherB })
            o->prepare (maximumBlock);

        const auto inputA = TestSignals::noise (numChannels, 3000, 0.9f, 11);
        const auto inputB = TestSignals::noise (numChannels, 3000, 0.4f, 12);
        auto expectedA = inputA, expectedB = inputB, actualA = inputA, actualB = inputB;
        const int blockSizes[] = { 128, 5, 1, 77 };

        for (int start = 0, b = 0; start < inputA.getNumSamples(); ++b)
        {
            const auto n = juce::jmin (blockSizes[b % 4], inputA.getNumSamples() - start);
            float* ea[2] = {};
            float* eb[2] = {};
            float* aa[2] = {};
            float* ab[2] = {};

            for (int c = 0; c < numChannels; ++c)
            {
                ea[c] = expectedA.getWritePointer (c, start);
                eb[c] = expectedB.getWritePointer (c, start);
                aa[c] = actualA.getWritePointer (c, start);
                ab[c] = actualB.getWritePointer (c, start);
            }

            aloneA.up (ea, numChannels, n);
            aloneB.up (eb, numChannels, n);
            juce::QLXHalfBandOversampler::upTogether (togetherA, aa, togetherB, ab, numChannels, n);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < 2 * n; ++i)
                {
                    ASSERT_EQ (togetherA.getUpsampledChannel (c)[i], aloneA.getUpsampledChannel (c)[i]);
                    ASSERT_EQ (togetherB.getUpsampledChannel (c)[i], aloneB.getUpsampledChannel (c)[i]);
                    aloneA.getUpsampledChannel (c)[i] = togetherA.getUpsampledChannel (c)[i] = std::tanh (3.0f * aloneA.getUpsampledChannel (c)[i]);
                }

            aloneA.down (ea, numChannels, n);
            aloneB.down (eb, numChannels, n);
            juce::QLXHalfBandOversampler::downTogether (togetherA, aa, togetherB, ab, numChannels, n);
            start += n;
        }

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < inputA.getNumSamples(); ++i)
            {
                ASSERT_EQ (actualA.getSample (c, i), expectedA.getSample (c, i)) << numChannels << " channel(s), sample " << i;
                ASSERT_EQ (actualB.getSample (c, i), expectedB.getSample (c, i)) << numChannels << " channel(s), sample " << i;
            }
    }
}
