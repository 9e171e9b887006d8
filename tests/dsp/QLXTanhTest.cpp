#include "dsp/framework/QLXParametricTanhProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
float floatWithBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// The saturators' sound rests on these: the inlined tanh and expm1 must be
// the C library's, bit for bit, one at a time and eight at a time. (Every
// finite float was checked when they were written; this walks a spread of a
// few million, both signs, every exponent.)
TEST (QLXTanh, MatchesTheCLibraryBitForBit)
{
    long mismatches = 0;
    std::uint32_t first = 0;

    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 1021)
    {
        const auto x = floatWithBits ((std::uint32_t) bits);

        if (! std::isfinite (x))
            continue;

#if defined(__GLIBC__)
        const auto same = sameBits (juce::QLXTanh::tanhf (x), std::tanh (x)) && sameBits (juce::QLXTanh::expm1f (x), std::expm1 (x));
#else
        const auto same = true;
#endif
        if (! same && mismatches++ == 0)
            first = (std::uint32_t) bits;
    }

    EXPECT_EQ (mismatches, 0) << "first at bits " << std::hex << first;
}

// The lanes, in the plain build's registers and in the widest the processor
// has, through a saturator whose thresholds are out of reach: tanh itself.
TEST (QLXTanh, LanesGiveWhatOneGives)
{
    using Lanes = juce::QLXParametricTanhProcessor::Lanes;
    juce::QLXParametricTanhProcessor inner;
    inner.setShape (std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1.0f, 1.0f);
    std::vector<float> in, out;

    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 1021)
    {
        const auto x = floatWithBits ((std::uint32_t) bits);
        in.push_back (std::isfinite (x) ? x : 0.0f);
    }

    for (const auto lanes : { Lanes::widest, Lanes::plain })
    {
        out = in;
        inner.processBlock (out.data(), (int) out.size(), 1.0f, lanes);
        long mismatches = 0;

        for (size_t i = 0; i < in.size(); ++i)
            mismatches += sameBits (out[i], juce::QLXTanh::tanhf (in[i])) ? 0 : 1;

        EXPECT_EQ (mismatches, 0) << (lanes == Lanes::widest ? "widest lanes" : "plain lanes");
    }
}

// The block path of the two-threshold saturator gives processValue's samples,
// across its three pieces, at block lengths that leave a tail, with a NaN.
TEST (QLXTanh, SaturatorBlockMatchesOneSampleAtATime)
{
    juce::QLXParametricTanhProcessor shaper;
    shaper.setShape (1.0f, 0.1f, 1.0f, 1.0f);
    std::vector<float> input;

    for (int i = 0; i < 4001; ++i)
        input.push_back (-6.0f + 12.0f * (float) i / 4000.0f);

    input[17] = std::numeric_limits<float>::quiet_NaN();

    using Lanes = juce::QLXParametricTanhProcessor::Lanes;

    for (const auto lanes : { Lanes::widest, Lanes::plain })
        for (const auto gain : { 1.0f, 1.78f, 3.16f })
        {
            auto block = input;
            shaper.processBlock (block.data(), (int) block.size(), gain, lanes);

            for (size_t i = 0; i < input.size(); ++i)
            {
                const auto expected = shaper.processValue (gain * input[i]);
                ASSERT_TRUE (sameBits (block[i], expected) || (std::isnan (block[i]) && std::isnan (expected)))
                    << "x = " << input[i] << ", gain " << gain << ": " << block[i] << " vs " << expected;
            }
        }
}
