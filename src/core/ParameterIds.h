/*
 * Gives the program one shared string object per parameter ID, plus the name of the tree type. The
 * catalogue creates parameters and registers listeners with these strings, and the routing table
 * holds references to them and compares each incoming ID against them. The text is also how saved
 * state finds a parameter, so editing a string breaks the match with documents and host sessions
 * stored under the old one, whereas renaming only the C++ constant doesn't.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The parameter IDs, shared by the catalogue, the routing, the editor and the
    state document, so every user compares the same text. */
namespace ParameterIds
{
inline const juce::String paramIn { "paramIn" };
inline const juce::String paramOut { "paramOut" };
inline const juce::String paramMix { "paramMix" };
inline const juce::String paramInvertPolarity { "paramInvertPolarity" };
// Holds a choice index, not a bool.
inline const juce::String paramUseAlternateSignalPath { "paramUseAlternateSignalPath" };
inline const juce::String paramMagnitude { "paramMagnitude" };
inline const juce::String paramPunch { "paramPunch" };
// As with the other module switches named Bypass, a nonzero value reaches the module as setActive
// (true).
inline const juce::String paramPunchBypass { "paramPunchBypass" };
inline const juce::String paramBoost { "paramBoost" };
// Carries a position from 0 to 100, not Hz; only its display text is a frequency. The Width,
// Filter and EQ frequencies do carry Hz.
inline const juce::String paramBoostFrequency { "paramBoostFrequency" };
inline const juce::String paramBoostBypass { "paramBoostBypass" };
inline const juce::String paramBoostMode { "paramBoostMode" };
inline const juce::String paramBody { "paramBody" };
inline const juce::String paramBodyBypass { "paramBodyBypass" };
inline const juce::String paramHeat { "paramHeat" };
inline const juce::String paramHeatMode { "paramHeatMode" };
inline const juce::String paramHeatBypass { "paramHeatBypass" };
inline const juce::String paramSizzle { "paramSizzle" };
inline const juce::String paramSizzleBypass { "paramSizzleBypass" };
inline const juce::String paramSizzleMode { "paramSizzleMode" };
inline const juce::String paramWidth { "paramWidth" };
inline const juce::String paramWidthUseHighPass { "paramWidthUseHighPass" };
inline const juce::String paramWidthBypass { "paramWidthBypass" };
inline const juce::String paramWidthFrequency { "paramWidthFrequency" };
inline const juce::String paramClip { "paramClip" };
inline const juce::String paramClipMode { "paramClipMode" };
inline const juce::String paramClipBypass { "paramClipBypass" };
inline const juce::String paramFilterBypass { "paramFilterBypass" };
inline const juce::String paramFilterHpf { "paramFilterHpf" };
inline const juce::String paramFilterLpf { "paramFilterLpf" };
inline const juce::String paramFilterTilt { "paramFilterTilt" };
inline const juce::String paramEQBypass { "paramEQBypass" };
inline const juce::String paramEQLowShelfGain { "paramEQLowShelfGain" };
inline const juce::String paramEQHighShelfGain { "paramEQHighShelfGain" };
inline const juce::String paramEQLowMidPeakGain { "paramEQLowMidPeakGain" };
inline const juce::String paramEQLowShelfFreq { "paramEQLowShelfFreq" };
inline const juce::String paramEQLowMidPeakFreq { "paramEQLowMidPeakFreq" };
inline const juce::String paramEQHighShelfFreq { "paramEQHighShelfFreq" };

/** The type of the parameter tree and the root tag of state and preset documents. */
inline const juce::String treeType { "torvanis_ravlok" };
} // namespace ParameterIds
