/*
 * Checks with hand-computed numbers that a value set in the parameter tree arrives in the
 * processing chain, converted to the unit used there. No audio is processed, so gains and mix are
 * read as the targets they move towards. The tests also cover the preset's changed flag, the
 * silence floor of the decibel conversion and the scaling of Punch by Magnitude.
 */
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using TestSignals::setParameter;

TEST (ParameterRoutingBasics, FrameParametersReachTheChain)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    auto& chain = processor.getChain();

    setParameter (tree, "paramIn", -20.0f);
    // 10^(-20/20) = 0.1; the 6 dB below gives 10^(6/20), about 1.9953.
    EXPECT_NEAR (chain.inputGain.getTargetValue(), 0.1f, 1.0e-6f);
    setParameter (tree, "paramOut", 6.0f);
    EXPECT_NEAR (chain.outputGain.getTargetValue(), 1.9952623f, 1.0e-5f);
    setParameter (tree, "paramMix", 25.0f);
    EXPECT_FLOAT_EQ (chain.mix.getTargetValue(), 0.25f);
    setParameter (tree, "paramInvertPolarity", 1.0f);
    EXPECT_TRUE (chain.getInvertPolarity());
    setParameter (tree, "paramUseAlternateSignalPath", 1.0f);
    EXPECT_EQ (chain.getSignalPath(), 1);
    setParameter (tree, "paramMagnitude", 40.0f);
    // The chain keeps Magnitude as a fraction, while the processor reports the percentage.
    EXPECT_FLOAT_EQ (chain.getMagnitude(), 0.4f);
    EXPECT_FLOAT_EQ (processor.getMagnitudePercent(), 40.0f);
}

TEST (ParameterRoutingBasics, EveryChangeMarksThePresetChanged)
{
    TorvanisRavlokAudioProcessor processor;
    auto& manager = processor.getPresetManager();
    // Cleared first, so a true flag below can only come from the new mix value.
    manager.setChanged (false);

    setParameter (processor.getParameterTree(), "paramMix", 80.0f);
    EXPECT_TRUE (manager.isChanged());
}

TEST (ParameterRoutingBasics, GainsBelowMinusHundredDecibelsAreSilent)
{
    // The plain formula would give 0.00001 here; the result must be exactly zero, with -100 itself
    // included.
    EXPECT_EQ (RavlokProcessor::decibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (RavlokProcessor::decibelsToGain (-120.0f), 0.0f);
    EXPECT_NEAR (RavlokProcessor::decibelsToGain (-25.0f), 0.056234f, 1.0e-6f);
    EXPECT_NEAR (RavlokProcessor::decibelsToGain (-20.0f), 0.1f, 1.0e-7f);
}

TEST (ParameterRoutingBasics, MagnitudeScalesPunchAttackAmount)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    auto& chain = processor.getChain();

    setParameter (tree, "paramPunch", 100.0f);
    // Full Punch at full Magnitude is 4.5, so 50 % Magnitude gives 2.25.
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 4.5f);
    setParameter (tree, "paramMagnitude", 50.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 2.25f);
    setParameter (tree, "paramMagnitude", 0.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 0.0f);
    // Magnitude scales only the derived amount; the stored knob value must survive, or full
    // Magnitude could not restore 4.5 below.
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("paramPunch")->load(), 100.0f);
    setParameter (tree, "paramMagnitude", 100.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 4.5f);
}
