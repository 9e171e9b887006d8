// The 38 host parameters, created once in this order.

#include "ParameterIds.h"
#include "TorvanisRavlokAudioProcessor.h"

namespace
{
using juce::AudioParameterBool;
using juce::AudioParameterChoice;
using juce::AudioParameterFloat;
using juce::AudioParameterFloatAttributes;
using juce::NormalisableRange;
using juce::ParameterID;

// Version hint carried by each ParameterID here. JUCE's Audio Unit wrapper uses it when ordering
// parameters, so the existing entries must keep theirs and a parameter added in a later release
// should take a higher one.
constexpr int versionHint = 1;

// Start, end, interval and default are in the parameter's own units, not normalised. A skew below
// 1 gives the low end more of the travel: for 20 to 20000 at skew 0.3, the middle position gives
// 20 + 19980 * 0.5^(1/0.3), about 2002 Hz.
std::unique_ptr<AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name, float start, float end,
                                                 float interval, float skew, float defaultValue, const juce::String& label)
{
    return std::make_unique<AudioParameterFloat> (ParameterID { id, versionHint }, name,
                                                  NormalisableRange<float> (start, end, interval, skew), defaultValue,
                                                  AudioParameterFloatAttributes().withLabel (label));
}

// The listener receives such a switch as 0 or 1, which isOn() in ParameterRouting.cpp turns back
// into a bool.
std::unique_ptr<AudioParameterBool> switchParam (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<AudioParameterBool> (ParameterID { id, versionHint }, name, defaultValue);
}

// The position in the list is the value that routing hands to the chain, so reordering the names
// changes what a stored index selects. Hosts see the index divided by the last index: with four
// choices, index 1 is 1/3. Adding a choice therefore also shifts recorded automation.
std::unique_ptr<AudioParameterChoice> choiceParam (const juce::String& id, const juce::String& name,
                                                   const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<AudioParameterChoice> (ParameterID { id, versionHint }, name, choices, defaultIndex);
}
} // namespace

// Works in three steps whose order matters: create the parameters, give the tree its state, then
// listen. A new parameter needs an entry here, an ID in the listener list at the end and a route
// in ParameterRouting.cpp; without the last two the host shows it but the chain never hears of it.
void TorvanisRavlokAudioProcessor::createAndAddParameters()
{
    namespace id = ParameterIds;
    auto& tree = parameters;

    tree.createAndAddParameter (floatParam (id::paramIn, "Input", -20.0f, 20.0f, 1.0f, 1.0f, 0.0f, "dB"));
    tree.createAndAddParameter (floatParam (id::paramOut, "Output", -20.0f, 20.0f, 1.0f, 1.0f, 0.0f, "dB"));
    tree.createAndAddParameter (floatParam (id::paramMix, "Mix", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f, "%"));
    tree.createAndAddParameter (switchParam (id::paramInvertPolarity, "Invert Polarity", false));
    // A choice rather than a switch, whatever its ID suggests: the route passes index 0 or 1 to
    // setSignalPath().
    tree.createAndAddParameter (choiceParam (id::paramUseAlternateSignalPath, "Mode", { "Mode 1", "Mode 2" }, 0));
    // Starts at 100, unlike the Punch, Boost, Body, Heat, Sizzle and Clip amounts, which start at
    // 0.
    tree.createAndAddParameter (floatParam (id::paramMagnitude, "Magnitude", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f, "%"));
    tree.createAndAddParameter (floatParam (id::paramPunch, "Punch", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));
    // Read the value, not the name: the route passes it to setActive() without inverting it, so
    // true asks for an active module. The other module switches named Bypass work the same way and
    // also default to true.
    tree.createAndAddParameter (switchParam (id::paramPunchBypass, "Punch - Bypass", true));
    tree.createAndAddParameter (floatParam (id::paramBoost, "Boost", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));

    // The Boost frequency stores a position; its text is the frequency that
    // position selects for the Boost mode currently running.
    auto boostFrequencyAttributes =
        AudioParameterFloatAttributes()
            .withLabel ("Hz")
            .withStringFromValueFunction ([this] (float value, int)
                                          {
                                              // The scale is looked up at each call, so the same
                                              // stored position can read as another frequency once
                                              // the mode changes. The mode comes from the chain
                                              // itself, not from the Boost - Mode parameter.
                                              const auto k = boostFrequencyScale (chain.boost.getMode());
                                              // Position 0 gives 17 Hz whatever the scale, and
                                              // position 100 gives 17 + k. With k = 200, for
                                              // example, position 50 reads 50 * 200 / 100 + 17 =
                                              // 117.
                                              const auto frequency = value * k / 100.0f + 17.0f;
                                              return juce::String (juce::roundToInt (frequency)); })
            .withValueFromStringFunction ([this] (const juce::String& text)
                                          {
                                              // Exact inverse of the formula above, so both must
                                              // change together: with k = 200, the text 117 gives
                                              // (117 - 17) * 100 / 200 = 50. The displayed text is
                                              // rounded to whole Hz, so a round trip through it
                                              // can move the position slightly.
                                              const auto k = boostFrequencyScale (chain.boost.getMode());
                                              return (text.getFloatValue() - 17.0f) * 100.0f / k; });
    // Built directly because floatParam() takes no text functions. The range is the position, 0 to
    // 100, and the skew of 0.6 puts the middle of the travel at about 31.5.
    tree.createAndAddParameter (std::make_unique<AudioParameterFloat> (ParameterID { id::paramBoostFrequency, versionHint },
                                                                       "Boost - Frequency",
                                                                       NormalisableRange<float> (0.0f, 100.0f, 0.1f, 0.6f),
                                                                       0.0f, boostFrequencyAttributes));

    tree.createAndAddParameter (switchParam (id::paramBoostBypass, "Boost - Bypass", true));
    // The order is the index given to chain.boost.setMode(), and the resulting mode also picks the
    // scale for the Boost frequency text.
    tree.createAndAddParameter (choiceParam (id::paramBoostMode, "Boost - Mode", { "Kick 1", "Kick 2", "Reso", "Snare" }, 0));
    tree.createAndAddParameter (floatParam (id::paramBody, "Body", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));
    tree.createAndAddParameter (switchParam (id::paramBodyBypass, "Body - Bypass", true));
    tree.createAndAddParameter (floatParam (id::paramHeat, "Heat", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));
    tree.createAndAddParameter (choiceParam (id::paramHeatMode, "Heat - Mode", { "Blaze", "Demon", "Flame", "Pyro" }, 0));
    tree.createAndAddParameter (switchParam (id::paramHeatBypass, "Heat - Bypass", true));
    tree.createAndAddParameter (floatParam (id::paramSizzle, "Sizzle", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));
    tree.createAndAddParameter (switchParam (id::paramSizzleBypass, "Sizzle - Bypass", true));
    tree.createAndAddParameter (choiceParam (id::paramSizzleMode, "Sizzle - Mode", { "Grit", "Crush", "Exciter" }, 0));
    tree.createAndAddParameter (floatParam (id::paramWidth, "Width", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f, "%"));
    tree.createAndAddParameter (switchParam (id::paramWidthUseHighPass, "Width - High Pass", false));
    tree.createAndAddParameter (switchParam (id::paramWidthBypass, "Width - Bypass", true));
    // The default is the bottom of the range. The middle of the travel lands near 1046 Hz because
    // of the 0.3 skew.
    tree.createAndAddParameter (floatParam (id::paramWidthFrequency, "Width - Frequency", 60.0f, 10000.0f, 0.1f, 0.3f, 60.0f, "Hz"));
    tree.createAndAddParameter (floatParam (id::paramClip, "Clip", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f, "%"));
    // Index 1, so Hard is the default; the other choice parameters start at index 0.
    tree.createAndAddParameter (choiceParam (id::paramClipMode, "Clip - Mode", { "Soft", "Hard" }, 1));
    tree.createAndAddParameter (switchParam (id::paramClipBypass, "Clip - Bypass", true));
    tree.createAndAddParameter (switchParam (id::paramFilterBypass, "Filter - Bypass", true));
    // The two cutoffs default to opposite ends of the same range. Skew 0.5 squares the position,
    // so the middle gives 20 + 19980 * 0.25 = 5015 Hz.
    tree.createAndAddParameter (floatParam (id::paramFilterHpf, "Filter - HPF", 20.0f, 20000.0f, 0.1f, 0.5f, 20.0f, "Hz"));
    tree.createAndAddParameter (floatParam (id::paramFilterLpf, "Filter - LPF", 20.0f, 20000.0f, 0.1f, 0.5f, 20000.0f, "Hz"));
    tree.createAndAddParameter (floatParam (id::paramFilterTilt, "Filter - Tilt", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"));
    tree.createAndAddParameter (switchParam (id::paramEQBypass, "EQ - Bypass", true));
    tree.createAndAddParameter (floatParam (id::paramEQLowShelfGain, "EQ - Low Shelf Gain", -25.0f, 25.0f, 1.0f, 1.0f, 0.0f, "dB"));
    tree.createAndAddParameter (floatParam (id::paramEQHighShelfGain, "EQ - High Shelf Gain", -25.0f, 25.0f, 1.0f, 1.0f, 0.0f, "dB"));
    // The ID says LowMid while the host name says Mid; both mean the band that the route reaches
    // through setMidPeakGainDecibels().
    tree.createAndAddParameter (floatParam (id::paramEQLowMidPeakGain, "EQ - Mid Peak Gain", -25.0f, 25.0f, 1.0f, 1.0f, 0.0f, "dB"));
    tree.createAndAddParameter (floatParam (id::paramEQLowShelfFreq, "EQ - Low Shelf Frequency", 20.0f, 20000.0f, 1.0f, 0.3f, 50.0f, "Hz"));
    tree.createAndAddParameter (floatParam (id::paramEQLowMidPeakFreq, "EQ - Mid Peak Frequency", 20.0f, 20000.0f, 1.0f, 0.3f, 195.0f, "Hz"));
    tree.createAndAddParameter (floatParam (id::paramEQHighShelfFreq, "EQ - High Shelf Frequency", 20.0f, 20000.0f, 1.0f, 0.3f, 5000.0f, "Hz"));

    // Must follow the last createAndAddParameter() call: JUCE requires parameters added this way
    // to exist before the tree receives a valid state.
    tree.state = juce::ValueTree (juce::Identifier (id::treeType));

    // Must follow creation, since JUCE finds the parameter by ID and ignores a listener for an ID
    // it doesn't know. The order here differs from the creation order, but each parameter keeps
    // its own listeners. The pointers avoid copying the strings into the list.
    for (const auto* listenOrder : {
             &id::paramIn, &id::paramOut, &id::paramMix, &id::paramInvertPolarity, &id::paramUseAlternateSignalPath,
             &id::paramMagnitude, &id::paramPunch, &id::paramPunchBypass, &id::paramBoost, &id::paramBoostFrequency,
             &id::paramBoostBypass, &id::paramBoostMode, &id::paramBody, &id::paramBodyBypass, &id::paramHeat,
             &id::paramHeatBypass, &id::paramHeatMode, &id::paramSizzle, &id::paramSizzleBypass, &id::paramSizzleMode,
             &id::paramWidth, &id::paramWidthUseHighPass, &id::paramWidthBypass, &id::paramWidthFrequency, &id::paramClip,
             &id::paramClipMode, &id::paramClipBypass, &id::paramFilterBypass, &id::paramFilterHpf, &id::paramFilterLpf,
             &id::paramFilterTilt, &id::paramEQBypass, &id::paramEQLowShelfGain, &id::paramEQLowShelfFreq,
             &id::paramEQHighShelfGain, &id::paramEQHighShelfFreq, &id::paramEQLowMidPeakGain, &id::paramEQLowMidPeakFreq })
        tree.addParameterListener (*listenOrder, this);
}
