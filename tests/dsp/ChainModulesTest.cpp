/*
 * Tests the whole plug-in processor through its parameter tree, checking that amounts, modes,
 * switches and path order reach the heat, body, punch and clip modules. Some tests read a module's
 * state straight after setting a parameter, while others render noise or an impulse and compare
 * buffers sample by sample. Renders that are compared with each other use separate processors, so
 * that no filter or envelope state leaks between them. The last test turns everything on and
 * counts allocations while parameters change between blocks.
 */
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
struct ChainModules : ::testing::Test
{
    // Must stay the first member: tree and chain below are references obtained from it, and
    // members are initialised in order of declaration.
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    RavlokProcessor& chain = processor.getChain();

    void prepare (double rate = 44100.0, int block = 256)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        // The stereo layout is set before prepareToPlay so that preparation sees the final channel
        // count.
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (rate, block);
    }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer, int block = 256)
    {
        processInBlocks (processor, buffer, block);
        return buffer;
    }
};

// Exact comparison, so a single changed sample counts as a difference. b must have at least as
// many channels and samples as a, whose size sets the loops.
bool differs (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return true;

    return false;
}

// Settings that make each module audible on a noise burst.
struct ModuleSetup
{
    const char* name;
    // Despite their names, the Bypass parameters switch a module on at 1 and off at 0.
    std::vector<std::pair<const char*, float>> parameters;
};

// The order matters to ChainModulePath, which picks an entry by index from 0 to 3. The list is
// built once, on the first call.
const std::vector<ModuleSetup>& moduleSetups()
{
    static const std::vector<ModuleSetup> setups {
        { "Heat", { { "paramHeatBypass", 1.0f }, { "paramHeat", 80.0f }, { "paramHeatMode", 1.0f } } },
        { "Body", { { "paramBodyBypass", 1.0f }, { "paramBody", 80.0f } } },
        { "Punch", { { "paramPunchBypass", 1.0f }, { "paramPunch", 100.0f } } },
        { "Clip", { { "paramClipBypass", 1.0f }, { "paramClip", 100.0f } } },
    };
    return setups;
}

// Samples 0 to 999 are quiet, 1000 to 2999 loud and 3000 to 4095 silent. The jump and the drop
// give level-dependent modules an attack and a release to react to.
juce::AudioBuffer<float> burstThenSilence()
{
    auto buffer = noise (2, 4096, 0.8f);
    buffer.applyGain (0, 1000, 0.05f);
    buffer.clear (0, 3000, 1096);
    return buffer;
}
} // namespace

TEST_F (ChainModules, MagnitudeScalesEveryAmountAndComesBack)
{
    prepare();
    setParameter (tree, "paramPunch", 100.0f);
    setParameter (tree, "paramHeat", 100.0f);
    setParameter (tree, "paramClip", 100.0f);
    setParameter (tree, "paramBody", 100.0f);

    // Half Magnitude halves each amount before the module maps it: punch 4.5 becomes 2.25, heat's
    // 10 dB drive becomes 5 dB (about 1.778) and clip's 12 dB becomes 6 dB (about 1.995). Body
    // gets amount 50, giving a bias of about 0.018.
    setParameter (tree, "paramMagnitude", 50.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 2.25f);
    EXPECT_FLOAT_EQ (chain.punch.getShaper (1).getAttackAmount(), 2.25f);
    EXPECT_FLOAT_EQ (chain.heat.getAmount(), 0.5f);
    EXPECT_NEAR (chain.heat.getDrive(), std::pow (10.0, 5.0 / 20.0), 1e-5);
    EXPECT_NEAR (chain.clip.getGainTarget(), std::pow (10.0, 6.0 / 20.0), 1e-5);
    EXPECT_NEAR (chain.body.getBias(), (std::sqrt (3000.0) - 1.0) / 2999.0, 1e-9);

    // Zero must give exact neutral values, not merely small ones, hence the strict comparisons.
    setParameter (tree, "paramMagnitude", 0.0f);
    EXPECT_EQ (chain.punch.getAttackAmount(), 0.0f);
    EXPECT_EQ (chain.heat.getAmount(), 0.0f);
    EXPECT_EQ (chain.heat.getDrive(), 1.0f);
    EXPECT_EQ (chain.clip.getGainTarget(), 1.0f);
    EXPECT_FALSE (chain.body.isEngaged());
    EXPECT_EQ (chain.body.getBias(), 1.0);

    // Coming back from zero shows that the chain scales the parameters' own values: had it scaled
    // the amounts already in the modules, they would stay at 0.
    setParameter (tree, "paramMagnitude", 100.0f);
    EXPECT_FLOAT_EQ (chain.punch.getAttackAmount(), 4.5f);
    EXPECT_EQ (chain.heat.getAmount(), 1.0f);
    EXPECT_NEAR (chain.clip.getGainTarget(), 3.98107, 1e-4);
    EXPECT_TRUE (chain.body.isEngaged());
    EXPECT_EQ (chain.body.getBias(), 0.0);

    // A single amount applies the Magnitude in force.
    setParameter (tree, "paramMagnitude", 50.0f);
    // 40 % at Magnitude 50 gives 0.4 * 0.5 = 0.2, so changing one amount must not drop the
    // scaling.
    setParameter (tree, "paramHeat", 40.0f);
    EXPECT_FLOAT_EQ (chain.heat.getAmount(), 0.2f);
}

TEST_F (ChainModules, ModesReachTheirModules)
{
    setParameter (tree, "paramHeatMode", 3.0f);
    setParameter (tree, "paramClipMode", 0.0f);
    EXPECT_EQ (chain.heat.getMode(), 3);
    EXPECT_EQ (chain.clip.getMode(), 0);
    // The clip module holds an inner clipper with a mode of its own, which has to follow the outer
    // one.
    EXPECT_EQ (chain.clip.getClipper().getMode(), 0);

    setParameter (tree, "paramClipBypass", 0.0f);
    EXPECT_FALSE (chain.clip.isActive());
    setParameter (tree, "paramClipBypass", 1.0f);
    EXPECT_TRUE (chain.clip.isActive());
}

// The tuple holds the index into moduleSetups and the signal path, 0 or 1.
struct ChainModulePath : ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P (ChainModulePath, EachModuleRunsInBothSignalPaths)
{
    const auto [moduleIndex, path] = GetParam();
    const auto& setup = moduleSetups()[(size_t) moduleIndex];

    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    processor.prepareToPlay (44100.0, 256);
    switchAllModulesOff (tree);
    setParameter (tree, "paramUseAlternateSignalPath", (float) path);

    const auto input = burstThenSilence();
    // This first pass is the control: with the modules off the output equals the input exactly, so
    // a difference in the second pass comes from the module under test.
    auto quiet = input;
    processInBlocks (processor, quiet, 256);
    EXPECT_FALSE (differs (quiet, input)) << "with every module off the chain must pass the input";

    // The module is switched on in a processor that is already running, with no second
    // prepareToPlay, as a host would do it.
    for (const auto& [id, value] : setup.parameters)
        setParameter (tree, id, value);

    auto output = input;
    processInBlocks (processor, output, 256);
    EXPECT_TRUE (differs (output, input)) << setup.name << " in path " << path;
}

// Four modules in two paths give eight runs.
INSTANTIATE_TEST_SUITE_P (FourModulesTwoPaths, ChainModulePath, ::testing::Combine (::testing::Range (0, 4), ::testing::Values (0, 1)));

TEST_F (ChainModules, PathOrderMattersForHeatAgainstBodyAndPunch)
{
    const auto input = burstThenSilence();

    // Renders with heat and one other module on. Only the path differs between the two renders
    // compared, so a difference means that the modules ran in another order; stages that are not
    // linear generally give another result when swapped.
    const auto render = [&] (int path, const char* otherBypass, const char* otherAmount)
    {
        TorvanisRavlokAudioProcessor p;
        auto& t = p.getParameterTree();
        p.prepareToPlay (44100.0, 256);
        switchAllModulesOff (t);
        setParameter (t, "paramUseAlternateSignalPath", (float) path);
        setParameter (t, "paramHeatBypass", 1.0f);
        setParameter (t, "paramHeatMode", 1.0f);
        setParameter (t, "paramHeat", 100.0f);
        setParameter (t, otherBypass, 1.0f);
        setParameter (t, otherAmount, 100.0f);

        auto buffer = input;
        processInBlocks (p, buffer, 256);
        return buffer;
    };

    EXPECT_TRUE (differs (render (0, "paramBodyBypass", "paramBody"), render (1, "paramBodyBypass", "paramBody")));
    EXPECT_TRUE (differs (render (0, "paramPunchBypass", "paramPunch"), render (1, "paramPunchBypass", "paramPunch")));
}

TEST_F (ChainModules, ClipIsLastInBothPaths)
{
    for (const auto path : { 0, 1 })
    {
        TorvanisRavlokAudioProcessor p;
        auto& t = p.getParameterTree();
        p.prepareToPlay (44100.0, 256);
        switchAllModulesOff (t);
        setParameter (t, "paramUseAlternateSignalPath", (float) path);

        // Everything that can push the level up runs before the clipper.
        for (const auto& setup : moduleSetups())
            for (const auto& [id, value] : setup.parameters)
                setParameter (t, id, value);
        // Raises the input as well, so the level is well over the ceiling when it reaches the
        // clipper.
        setParameter (t, "paramIn", 12.0f);

        auto buffer = noise (2, 8192, 1.0f);
        processInBlocks (p, buffer, 256);

        for (int c = 0; c < 2; ++c)
        {
            // The peak has to equal the ceiling exactly. A stage that changed the level after the
            // clipper would move it off 0.99, and a signal that never reached the ceiling would
            // fall short.
            EXPECT_EQ (buffer.getMagnitude (c, 0, 8192), 0.99f) << "path " << path;
        }
    }
}

struct DryAlignment : ::testing::TestWithParam<std::tuple<const char*, int>>
{
};

// With Mix at 0 % the output is the dry copy, which must carry the same
// oversampling delay as the wet path: with the module at an identity setting
// both mixes give the same impulse response.
TEST_P (DryAlignment, MixZeroReturnsTheDryCopyWithTheWetPathsDelay)
{
    const auto [moduleBypass, path] = GetParam();

    // The structured bindings are copied into named captures because a lambda could not capture
    // them directly before C++20.
    const auto render = [&, bypassId = moduleBypass, signalPath = path] (float mixPercent)
    {
        TorvanisRavlokAudioProcessor p;
        auto& t = p.getParameterTree();
        switchAllModulesOff (t);
        setParameter (t, "paramUseAlternateSignalPath", (float) signalPath);
        setParameter (t, bypassId, 1.0f);
        setParameter (t, "paramHeatMode", 0.0f); // Blaze at 0 %: identity
        setParameter (t, "paramHeat", 0.0f);
        setParameter (t, "paramClip", 0.0f); // Hard, drive 1: the impulse stays below the ceiling
        setParameter (t, "paramMix", mixPercent);
        // Preparation comes after the settings here, so the first block already runs with the
        // chosen module, path and mix.
        p.prepareToPlay (44100.0, 64);

        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        // Opposite signs make the channels distinct, so a dry copy with left and right swapped
        // would fail the comparison.
        buffer.setSample (0, 10, 0.5f);
        buffer.setSample (1, 10, -0.5f);
        processInBlocks (p, buffer, 64);
        return buffer;
    };

    const auto dryOnly = render (0.0f);
    const auto wetOnly = render (100.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (dryOnly.getSample (c, i), wetOnly.getSample (c, i)) << c << " " << i;

    // The impulse did move: it is no longer a single sample at index 10.
    EXPECT_NE (dryOnly.getSample (0, 10), 0.5f);
    // Two silent buffers would also be equal, so this checks that the impulse really arrives
    // somewhere in samples 11 to 255.
    EXPECT_GT (dryOnly.getMagnitude (0, 11, 245), 0.05f);
}

// Two modules in two paths give four runs.
INSTANTIATE_TEST_SUITE_P (HeatAndClip,
                          DryAlignment,
                          ::testing::Combine (::testing::Values ("paramHeatBypass", "paramClipBypass"), ::testing::Values (0, 1)));

TEST_F (ChainModules, ProcessingWithAllFourModulesInEveryModeAllocatesNothing)
{
    prepare (48000.0, 512);
    switchAllModulesOff (tree);

    for (const auto& setup : moduleSetups())
        for (const auto& [id, value] : setup.parameters)
            setParameter (tree, id, value);
    // A mix between the extremes makes both the dry copy and the wet signal count in the output
    // while allocations are counted.
    setParameter (tree, "paramMix", 70.0f);

    auto buffer = noise (2, 512, 0.7f);
    juce::MidiBuffer midi;

    // Looked up beforehand: building an ID string allocates, automating a
    // parameter does not.
    auto* pathParameter = tree.getParameter ("paramUseAlternateSignalPath");
    auto* heatModeParameter = tree.getParameter ("paramHeatMode");
    auto* clipModeParameter = tree.getParameter ("paramClipMode");
    auto* clipParameter = tree.getParameter ("paramClip");
    auto* magnitudeParameter = tree.getParameter ("paramMagnitude");
    // The host-facing setter takes a value from 0 to 1, so the plain value is converted first.
    const auto automate = [] (juce::RangedAudioParameter* parameter, float value)
    { parameter->setValueNotifyingHost (parameter->convertTo0to1 (value)); };

    // Counting starts here, after the buffers, the setups and the parameter lookups, whose
    // allocations are not under test.
    ScopedAllocationCount allocations;

    // The loops cover 2 * 4 * 2 = 16 combinations with eight blocks each, 128 blocks in all.
    for (const auto path : { 0, 1 })
        for (int heatMode = 0; heatMode < 4; ++heatMode)
            for (int clipMode = 0; clipMode < 2; ++clipMode)
            {
                automate (pathParameter, (float) path);
                automate (heatModeParameter, (float) heatMode);
                automate (clipModeParameter, (float) clipMode);
                // The amount alternates between 30 and 40, so each combination gives the clipper a
                // new gain target.
                automate (clipParameter, 30.0f + 10.0f * (float) clipMode); // sets a ramp going
                // Magnitude runs from 60 to 90 with the heat mode, so the amounts of the modules
                // are rescaled during the count too.
                automate (magnitudeParameter, 60.0f + 10.0f * (float) heatMode);

                for (int block = 0; block < 8; ++block)
                    processor.processBlock (buffer, midi);

                // Confirms that the automation took effect; without this, a count of zero could
                // come from a chain that never left its first mode.
                ASSERT_EQ (processor.getChain().heat.getMode(), heatMode);
                ASSERT_EQ (processor.getChain().clip.getMode(), clipMode);
                ASSERT_EQ (processor.getChain().getSignalPath(), path);
            }

    EXPECT_EQ (allocations.count(), 0u);
}
