/*
 * Checks the whole route from parameter tree to module state, first with a table that has one row
 * for each published parameter, then with tests for Magnitude, tilt, gains and real-time
 * behaviour. A table row sets one value, reads back what the tree holds and compares the module
 * state with an expectation computed from that held value. All tests share a fixture that gives
 * each its own processor, but inside a test the settings accumulate, so the order of rows and
 * calls matters. Two tests also push audio through the processor, to see that Width drops out at
 * zero Magnitude and that automation allocates no memory.
 */
#include "core/ParameterIds.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace TestSignals;

namespace
{
using Processor = TorvanisRavlokAudioProcessor;

// The test framework builds a new fixture for each test, so no settings leak from one test into
// the next.
struct RoutingFixture : ::testing::Test
{
    // Must stay the first member: members are initialised in declaration order, and the two
    // references below are obtained from this object.
    Processor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    RavlokProcessor& chain = processor.getChain();

    // Returns the value in real units, not 0 to 1, after the range has had its chance to snap it.
    // The ID must exist, because the returned pointer is dereferenced directly.
    float held (const juce::String& id) const { return tree.getRawParameterValue (id)->load(); }
};

// Turns switches into 0 or 1, so that they fit the float-only table and its tolerance check.
float flag (bool b) { return b ? 1.0f : 0.0f; }

/** One row per parameter: the value set through the tree, the chain or module
    state the change must reach, and what that state must become for the value
    the tree actually holds. */
struct Row
{
    const char* id;
    // In real units. It must lead to a state different from the one before the row runs, or the
    // row proves nothing; the test checks this.
    float value;
    // Called twice, before and after the change, so it must only read.
    std::function<float (Processor&)> state;
    // Receives the processor as well as the held value, because module amounts also depend on the
    // current Magnitude.
    std::function<float (Processor&, float)> expected;
    // Optional extra checks for side effects that one float cannot show, such as latency or width
    // mode. Left empty, it is skipped.
    std::function<void (Processor&, float)> alsoExpect = nullptr;
};

// For example, 12 dB gives 10^(12/20), about 3.98. The unused processor argument is there to match
// the signature of Row::expected.
float gainOf (Processor&, float decibels) { return std::pow (10.0f, decibels / 20.0f); }
float same (Processor&, float v) { return v; }
// On the rows whose ID ends in Bypass, 0 must make the module inactive and 1 means it runs, the
// reverse of what the word suggests. Those rows set 0 because these parameters start as "On".
float onOff (Processor&, float v) { return flag (v != 0.0f); }
// Reads Magnitude when called, not when the table is built. With Magnitude at 40 %, a Boost of 70
// is expected to arrive as 28.
float scaled (Processor& p, float v) { return v * p.getChain().getMagnitude(); }

// Built once on first use and shared by reference. Row order carries meaning: Magnitude is set to
// 40 before the module amounts, so their scaling is tested with a factor other than 1. Sizzle's
// amount comes before its Bypass row, so the first sees the long latency of at least 241 samples
// and the second sees it drop below 20.
const std::vector<Row>& routingTable()
{
    // Some state functions undo the module's own conversion to get back to a percentage. Body 60
    // at 40 % Magnitude scales to 24, which the module holds as exponent 0.76, and (1 - 0.76) *
    // 100 is 24 again. Clip 50 scales to 20, held as a gain of 20 * 12 / 100 = 2.4 dB, and 2.4 *
    // 100 / 12 returns 20. Heat 80 scales to 32, and its drive is checked separately as 3.2 dB, a
    // factor of about 1.445.
    static const std::vector<Row> rows {
        { "paramIn", -20.0f, [] (Processor& p)
          { return p.getChain().inputGain.getTargetValue(); },
          gainOf },
        { "paramOut", 12.0f, [] (Processor& p)
          { return p.getChain().outputGain.getTargetValue(); },
          gainOf },
        { "paramMix", 40.0f, [] (Processor& p)
          { return p.getChain().mix.getTargetValue(); },
          [] (Processor&, float v)
          { return v / 100.0f; } },
        { "paramInvertPolarity", 1.0f, [] (Processor& p)
          { return flag (p.getChain().getInvertPolarity()); },
          onOff },
        { "paramUseAlternateSignalPath", 1.0f, [] (Processor& p)
          { return (float) p.getChain().getSignalPath(); },
          same },
        { "paramMagnitude", 40.0f, [] (Processor& p)
          { return p.getChain().getMagnitude(); },
          [] (Processor&, float v)
          { return v / 100.0f; },
          [] (Processor& p, float v)
          { EXPECT_EQ (p.getMagnitudePercent(), v); } },
        { "paramPunch", 100.0f, [] (Processor& p)
          { return p.getChain().punch.getAttackAmount(); },
          [] (Processor& p, float v)
          { return v * p.getChain().getMagnitude() * 4.5f / 100.0f; } },
        { "paramPunchBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().punch.isActive()); },
          onOff },
        { "paramBoost", 70.0f, [] (Processor& p)
          { return p.getChain().boost.getAmount(); },
          scaled },
        { "paramBoostFrequency", 50.0f, [] (Processor& p)
          { return p.getChain().boost.getFrequencyPercent(); },
          same },
        { "paramBoostBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().boost.isActive()); },
          onOff },
        { "paramBoostMode", 2.0f, [] (Processor& p)
          { return (float) p.getChain().boost.getMode(); },
          same },
        { "paramBody", 60.0f, [] (Processor& p)
          { return (float) ((1.0 - p.getChain().body.getExponent()) * 100.0); },
          scaled, [] (Processor& p, float)
          { EXPECT_TRUE (p.getChain().body.isEngaged()); } },
        { "paramBodyBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().body.isActive()); },
          onOff },
        { "paramHeat", 80.0f, [] (Processor& p)
          { return p.getChain().heat.getAmount() * 100.0f; },
          scaled, [] (Processor& p, float v)
          { EXPECT_NEAR (p.getChain().heat.getDrive(), std::pow (10.0f, v * p.getChain().getMagnitude() * 0.1f / 20.0f), 1.0e-5f); } },
        { "paramHeatBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().heat.isActive()); },
          onOff },
        { "paramHeatMode", 3.0f, [] (Processor& p)
          { return (float) p.getChain().heat.getMode(); },
          same },
        { "paramSizzle", 30.0f, [] (Processor& p)
          { return p.getChain().sizzle.getAmount(); },
          scaled, [] (Processor& p, float)
          { EXPECT_GE (p.getLatencySamples(), 241); } },
        { "paramSizzleBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().sizzle.isActive()); },
          onOff, [] (Processor& p, float)
          { EXPECT_LT (p.getLatencySamples(), 20) << "only the oversamplers' delay is left"; } },
        { "paramSizzleMode", 1.0f, [] (Processor& p)
          { return (float) p.getChain().sizzle.getMode(); },
          same },
        { "paramWidth", 100.0f, [] (Processor& p)
          { return p.getChain().width.getStereoizer().getWidthAmount(); },
          scaled, [] (Processor& p, float)
          { EXPECT_EQ (p.getChain().width.getWidthMode(), RavlokWidthProcessor::widen); } },
        { "paramWidthUseHighPass", 1.0f, [] (Processor& p)
          { return flag (p.getChain().width.getUseHighPass()); },
          onOff },
        { "paramWidthBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().width.isActive()); },
          onOff },
        { "paramWidthFrequency", 1000.0f, [] (Processor& p)
          { return p.getChain().width.getHighPassFrequency(); },
          same, [] (Processor& p, float v)
          { EXPECT_EQ (p.getChain().width.getCrossoverFrequency(), v); } },
        { "paramClip", 50.0f, [] (Processor& p)
          { return 20.0f * std::log10 (p.getChain().clip.getGainTarget()) * 100.0f / 12.0f; },
          scaled },
        { "paramClipMode", 0.0f, [] (Processor& p)
          { return (float) p.getChain().clip.getMode(); },
          same },
        { "paramClipBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().clip.isActive()); },
          onOff },
        { "paramFilterBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().filter.isActive()); },
          onOff },
        { "paramFilterHpf", 200.0f, [] (Processor& p)
          { return p.getChain().filter.getHighPassTarget(); },
          same },
        { "paramFilterLpf", 5000.0f, [] (Processor& p)
          { return p.getChain().filter.getLowPassTarget(); },
          same },
        { "paramFilterTilt", 75.0f, [] (Processor& p)
          { return p.getChain().filter.getTiltEQ().getLowShelfGainDb(); },
          [] (Processor&, float)
          { return -5.0f; },
          [] (Processor& p, float)
          { EXPECT_FLOAT_EQ (p.getChain().filter.getTiltEQ().getHighShelfGainDb(), 3.0f); } },
        { "paramEQBypass", 0.0f, [] (Processor& p)
          { return flag (p.getChain().eq.isActive()); },
          onOff },
        { "paramEQLowShelfGain", -20.0f, [] (Processor& p)
          { return p.getChain().eq.getLowShelfGain(); },
          gainOf },
        { "paramEQHighShelfGain", -25.0f, [] (Processor& p)
          { return p.getChain().eq.getHighShelfGain(); },
          gainOf },
        { "paramEQLowMidPeakGain", 10.0f, [] (Processor& p)
          { return p.getChain().eq.getMidPeakGain(); },
          gainOf },
        { "paramEQLowShelfFreq", 100.0f, [] (Processor& p)
          { return p.getChain().eq.getLowShelfFrequency(); },
          same },
        { "paramEQLowMidPeakFreq", 500.0f, [] (Processor& p)
          { return p.getChain().eq.getMidPeakFrequency(); },
          same },
        { "paramEQHighShelfFreq", 8000.0f, [] (Processor& p)
          { return p.getChain().eq.getHighShelfFrequency(); },
          same },
    };

    return rows;
}
} // namespace

TEST_F (RoutingFixture, EveryParameterReachesItsSettingAndMarksThePresetChanged)
{
    processor.prepareToPlay (48000.0, 256);

    std::set<juce::String> covered;
    for (const auto& row : routingTable())
        covered.insert (row.id);

    std::set<juce::String> published;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            published.insert (ranged->getParameterID());

    // A set drops duplicates, so this size also proves that no two parameters share an ID.
    ASSERT_EQ (published.size(), 38u);
    // A parameter without a row, or a row for an unknown ID, stops the test here before any row
    // runs. A new parameter therefore needs a row as well as a new count above.
    ASSERT_EQ (covered, published);

    // Rows run in order on one processor: later rows see the Magnitude an earlier row set.
    for (const auto& row : routingTable())
    {
        SCOPED_TRACE (row.id);
        // Cleared for each row, since the flag left by the previous row would otherwise satisfy
        // the check below.
        processor.getPresetManager().setChanged (false);
        const auto before = row.state (processor);

        setParameter (tree, row.id, row.value);
        // The expectation is built from what the tree holds, not from the requested number, so
        // snapping or float rounding is not mistaken for a routing error. The 0.05 allowed below
        // is half of a 0.1 step.
        const auto value = held (row.id);
        ASSERT_NEAR (value, row.value, 0.05f);

        const auto expected = row.expected (processor, value);
        // If the old state already matched, the comparison below would pass even with the
        // parameter connected to nothing.
        EXPECT_NE (before, expected) << "the row does not show a change";
        // The tolerance is absolute up to 1 and relative above it: 0.00001 for a gain of 0.1, but
        // 0.08 for a frequency of 8000 Hz.
        EXPECT_NEAR (row.state (processor), expected, 1e-5f * juce::jmax (1.0f, std::abs (expected)));
        EXPECT_TRUE (processor.getPresetManager().isChanged());

        if (row.alsoExpect)
            row.alsoExpect (processor, value);
    }
}

TEST_F (RoutingFixture, MagnitudeScalesEveryModuleAndKeepsTheKnobs)
{
    const std::pair<const char*, float> amounts[] = { { "paramPunch", 100.0f }, { "paramBoost", 70.0f }, { "paramBody", 60.0f }, { "paramHeat", 80.0f }, { "paramSizzle", 30.0f }, { "paramClip", 50.0f }, { "paramWidth", 100.0f } };

    // The knobs are set once, at the default full Magnitude. From here up to the narrowing checks
    // only Magnitude moves, so each module must recompute its amount without its own parameter
    // changing.
    for (const auto& [id, value] : amounts)
        setParameter (tree, id, value);

    // Takes Magnitude as a fraction. At 0.5, Boost 70 becomes 35, Body 60 gives exponent 1 - 0.3 =
    // 0.7, and Clip 50 gives 3 dB, a gain of about 1.4125. At 0 the exponent and the clip gain are
    // both 1, and the other amounts are 0.
    auto expectModulesAt = [&] (float m)
    {
        SCOPED_TRACE (m);
        EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 100.0f * m * 4.5f / 100.0f);
        EXPECT_FLOAT_EQ (chain.boost.getAmount(), 70.0f * m);
        EXPECT_NEAR (chain.body.getExponent(), 1.0 - 60.0 * m / 100.0, 1.0e-6);
        // Body must disengage at exactly zero Magnitude, even though its knob still stands at 60.
        EXPECT_EQ (chain.body.isEngaged(), m != 0.0f);
        EXPECT_NEAR (chain.heat.getAmount(), 80.0f * m / 100.0f, 1.0e-6f);
        EXPECT_FLOAT_EQ (chain.sizzle.getAmount(), 30.0f * m);
        EXPECT_NEAR (chain.clip.getGainTarget(), std::pow (10.0f, 50.0f * m * 12.0f / 100.0f / 20.0f), 1.0e-5f);
        EXPECT_FLOAT_EQ (chain.width.getStereoizer().getWidthAmount(), 100.0f * m);

        // Exact equality: scaling must never write back into the tree.
        for (const auto& [id, value] : amounts)
            EXPECT_EQ (held (id), value) << id;
    };

    setParameter (tree, "paramMagnitude", 0.0f);
    EXPECT_EQ (processor.getMagnitudePercent(), 0.0f);
    expectModulesAt (0.0f);

    setParameter (tree, "paramMagnitude", 50.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 2.25f);
    expectModulesAt (0.5f);

    // Going from 0 back to full recovers the original amounts, which works only if they are
    // derived from the untouched knobs rather than from the last scaled values.
    setParameter (tree, "paramMagnitude", 100.0f);
    expectModulesAt (1.0f);

    // Narrowing fades out with the Magnitude too; 50 % is neutral at any Magnitude.
    setParameter (tree, "paramWidth", 25.0f);
    // 25 lies halfway between the neutral 50 and 0, hence a factor of 0.5 at full Magnitude.
    EXPECT_EQ (chain.width.getNarrower().getNarrowFactor(), 0.5f);
    setParameter (tree, "paramMagnitude", 0.0f);
    EXPECT_EQ (chain.width.getNarrower().getNarrowFactor(), 0.0f);
    setParameter (tree, "paramWidth", 50.0f);
    EXPECT_EQ (chain.width.getWidthMode(), RavlokWidthProcessor::unchanged);
    setParameter (tree, "paramWidth", 0.0f);
    // Width 0 at zero Magnitude is still reported as narrow. Raising Magnitude alone then turns it
    // into mono, so the mode has to be worked out again on Magnitude changes too, not only when
    // Width moves.
    EXPECT_EQ (chain.width.getWidthMode(), RavlokWidthProcessor::narrow);
    setParameter (tree, "paramMagnitude", 100.0f);
    EXPECT_EQ (chain.width.getWidthMode(), RavlokWidthProcessor::mono);
}

TEST_F (RoutingFixture, MagnitudeZeroLeavesWidthTransparentAndFullRestoresIt)
{
    processor.prepareToPlay (48000.0, 256);
    switchAllModulesOff (tree);
    // The value 1 switches Width back on, leaving it as the one module that runs.
    setParameter (tree, "paramWidthBypass", 1.0f);

    const auto input = noise (2, 2048, 0.5f, 17);

    // Covers partial narrowing, full narrowing and full widening, which take different modes.
    for (const auto width : { 25.0f, 0.0f, 100.0f })
    {
        SCOPED_TRACE (width);
        setParameter (tree, "paramWidth", width);

        setParameter (tree, "paramMagnitude", 0.0f);
        // Processing overwrites its buffer, so each pass works on a fresh copy and the input stays
        // available for comparison.
        auto silenced = input;
        processInBlocks (processor, silenced, 256);
        // Compared from sample 0 without an offset, so the path must add no delay here. From the
        // second width on, the previous pass ran at full Magnitude, and no trace of it may remain
        // in this output.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR (silenced.getSample (c, i), input.getSample (c, i), 1e-6f);

        setParameter (tree, "paramMagnitude", 100.0f);
        auto restored = input;
        processInBlocks (processor, restored, 256);
        juce::AudioBuffer<float> difference (restored);
        // Subtracts the input from the left channel, so only what Width changed is left. A plain
        // level check would miss a change that keeps the loudness.
        difference.addFrom (0, 0, input, 0, 0, input.getNumSamples(), -1.0f);
        // Measures only the second 1024 of the 2048 samples, which leaves the first half for the
        // new setting to settle.
        EXPECT_GT (difference.getRMSLevel (0, 1024, 1024), 0.05f);
    }
}

TEST_F (RoutingFixture, TiltPositionsGiveTheirShelfGains)
{
    struct Case
    {
        float tilt, lowDb, highDb;
    };

    // 50 is neutral, and the two sides are not mirror images: the low shelf gains 6 dB over the 50
    // points below the centre but loses 5 dB over just 25 points above it. One linear factor for
    // both directions would fail these cases.
    for (const auto& c : { Case { 0.0f, 6.0f, -10.0f }, Case { 50.0f, 0.0f, 0.0f }, Case { 75.0f, -5.0f, 3.0f } })
    {
        setParameter (tree, "paramFilterTilt", c.tilt);
        EXPECT_EQ (chain.filter.getTilt(), c.tilt);
        EXPECT_FLOAT_EQ (chain.filter.getTiltEQ().getLowShelfGainDb(), c.lowDb) << c.tilt;
        EXPECT_FLOAT_EQ (chain.filter.getTiltEQ().getHighShelfGainDb(), c.highDb) << c.tilt;
    }
}

TEST_F (RoutingFixture, GainParametersTargetLinearFactors)
{
    setParameter (tree, "paramIn", -20.0f);
    setParameter (tree, "paramOut", 6.0f);
    setParameter (tree, "paramEQLowMidPeakGain", -25.0f);

    EXPECT_FLOAT_EQ (chain.inputGain.getTargetValue(), 0.1f);
    EXPECT_FLOAT_EQ (chain.outputGain.getTargetValue(), juce::Decibels::decibelsToGain (6.0f));
    // 10^(-25/20) is about 0.0562, so the rounded 0.056 needs the wider tolerance.
    EXPECT_NEAR (chain.eq.getMidPeakGain(), 0.056f, 5e-4f);
}

TEST_F (RoutingFixture, WideningGlidingAndRedesigningAllocateNothing)
{
    // Preparation, the first settings and both buffers come before the counter, because they may
    // allocate and must not be counted.
    processor.prepareToPlay (48000.0, 512);
    setParameter (tree, "paramWidth", 100.0f);
    setParameter (tree, "paramWidthUseHighPass", 1.0f);

    auto buffer = noise (2, 512, 0.5f);
    juce::MidiBuffer midi;

    ScopedAllocationCount allocations;
    // The settings cycle with periods of 2, 3, 4, 7 and 10 blocks, whose common multiple is 420,
    // so no combination repeats within the 60 blocks and filters are redesigned while others are
    // still moving.
    for (int block = 0; block < 60; ++block)
    {
        // Automation arrives on the audio thread between blocks, as a host sends it
        // (IDs prebuilt: making a String from a literal would allocate here, not in the plug-in).
        setParameter (tree, ParameterIds::paramFilterHpf, block % 2 == 0 ? 200.0f : 40.0f);
        setParameter (tree, ParameterIds::paramFilterLpf, block % 3 == 0 ? 3000.0f : 15000.0f);
        setParameter (tree, ParameterIds::paramFilterTilt, (float) (block % 10) * 10.0f);
        setParameter (tree, ParameterIds::paramEQLowShelfGain, (float) (block % 7) - 3.0f);
        // Climbs from 200 to 790 Hz over the run, while the width frequency below climbs from 100
        // to 1280 Hz, so both get a new value in each block.
        setParameter (tree, ParameterIds::paramEQLowMidPeakFreq, 200.0f + 10.0f * (float) block);
        setParameter (tree, ParameterIds::paramWidthFrequency, 100.0f + 20.0f * (float) block);
        setParameter (tree, ParameterIds::paramWidth, block % 4 == 0 ? 100.0f : 80.0f);
        // The same buffer is processed in place each time, so the output of one block is the input
        // of the next.
        processor.processBlock (buffer, midi);
    }
    // Read right after the loop, before later checks can add allocations of their own.
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_TRUE (chain.filter.getHighPassFrequency() != 16.0f);
    // After 60 passes over the same samples, a gain that builds up or a filter that turns unstable
    // would show as a very large peak.
    EXPECT_LT (buffer.getMagnitude (0, 512), 10.0f);
}
