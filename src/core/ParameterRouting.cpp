// Every parameter change reaches the chain here, on whichever thread made it.
// Values arrive in the parameter's own units: dB, percent, Hz, 0/1, choice index.

#include "ParameterIds.h"
#include "TorvanisRavlokAudioProcessor.h"

namespace
{
// Pairs an ID with the call that hands its value to the chain. For example, paramHeatMode arriving
// as 2.0 runs c.heat.setMode (2), which the catalogue names Flame.
struct Route
{
    // A reference, not a copy, so it must be bound to a string that outlives the table, as the
    // ParameterIds constants do; a temporary would leave it dangling.
    const juce::String& id;
    // A plain function pointer, so the lambdas in the table can't capture anything and get the
    // processor and chain as arguments. The current routes use only the chain and the value.
    void (*apply) (TorvanisRavlokAudioProcessor&, RavlokProcessor&, float);
};

// Anything but exactly zero counts as on.
bool isOn (float v) noexcept { return v != 0.0f; }
// The cast drops any fraction, 1.9 becoming 1, so it relies on whole indexes arriving.
int index (float v) noexcept { return (int) v; }

// Checked in this order; the first matching ID wins.
const Route routes[] = {
    { ParameterIds::paramIn, [] (auto&, auto& c, float v)
      { c.setInputGainDecibels (v); } },
    { ParameterIds::paramOut, [] (auto&, auto& c, float v)
      { c.setOutputGainDecibels (v); } },
    { ParameterIds::paramMix, [] (auto&, auto& c, float v)
      { c.setMixPercent (v); } },
    { ParameterIds::paramInvertPolarity, [] (auto&, auto& c, float v)
      { c.setInvertPolarity (isOn (v)); } },
    { ParameterIds::paramUseAlternateSignalPath, [] (auto&, auto& c, float v)
      { c.setSignalPath (index (v)); } },
    { ParameterIds::paramMagnitude, [] (auto&, auto& c, float v)
      { c.setMagnitude (v); } },
    { ParameterIds::paramPunch, [] (auto&, auto& c, float v)
      { c.setPunchAmount (v); } },
    { ParameterIds::paramPunchBypass, [] (auto&, auto& c, float v)
      { c.punch.setActive (isOn (v)); } },
    { ParameterIds::paramBoost, [] (auto&, auto& c, float v)
      { c.setBoostAmount (v); } },
    { ParameterIds::paramBoostFrequency, [] (auto&, auto& c, float v)
      { c.boost.setFrequencyPercent (v); } },
    { ParameterIds::paramBoostBypass, [] (auto&, auto& c, float v)
      { c.boost.setActive (isOn (v)); } },
    { ParameterIds::paramBoostMode, [] (auto&, auto& c, float v)
      { c.boost.setMode (index (v)); } },
    { ParameterIds::paramBody, [] (auto&, auto& c, float v)
      { c.setBodyAmount (v); } },
    { ParameterIds::paramBodyBypass, [] (auto&, auto& c, float v)
      { c.body.setActive (isOn (v)); } },
    { ParameterIds::paramHeat, [] (auto&, auto& c, float v)
      { c.setHeatAmount (v); } },
    { ParameterIds::paramHeatBypass, [] (auto&, auto& c, float v)
      { c.heat.setActive (isOn (v)); } },
    { ParameterIds::paramHeatMode, [] (auto&, auto& c, float v)
      { c.heat.setMode (index (v)); } },
    { ParameterIds::paramSizzle, [] (auto&, auto& c, float v)
      { c.setSizzleAmount (v); } },
    { ParameterIds::paramSizzleBypass, [] (auto&, auto& c, float v)
      { c.sizzle.setActive (isOn (v)); } },
    { ParameterIds::paramSizzleMode, [] (auto&, auto& c, float v)
      { c.sizzle.setMode (index (v)); } },
    { ParameterIds::paramWidth, [] (auto&, auto& c, float v)
      { c.setWidthAmount (v); } },
    { ParameterIds::paramWidthUseHighPass, [] (auto&, auto& c, float v)
      { c.width.setUseHighPass (isOn (v)); } },
    { ParameterIds::paramWidthBypass, [] (auto&, auto& c, float v)
      { c.width.setActive (isOn (v)); } },
    { ParameterIds::paramWidthFrequency, [] (auto&, auto& c, float v)
      { c.width.setHighPassFrequency (v); } },
    { ParameterIds::paramClip, [] (auto&, auto& c, float v)
      { c.setClipAmount (v); } },
    { ParameterIds::paramClipMode, [] (auto&, auto& c, float v)
      { c.clip.setMode (index (v)); } },
    { ParameterIds::paramClipBypass, [] (auto&, auto& c, float v)
      { c.clip.setActive (isOn (v)); } },
    { ParameterIds::paramFilterBypass, [] (auto&, auto& c, float v)
      { c.filter.setActive (isOn (v)); } },
    { ParameterIds::paramFilterHpf, [] (auto&, auto& c, float v)
      { c.filter.setHighPassFrequency (v); } },
    { ParameterIds::paramFilterLpf, [] (auto&, auto& c, float v)
      { c.filter.setLowPassFrequency (v); } },
    { ParameterIds::paramFilterTilt, [] (auto&, auto& c, float v)
      { c.filter.setTilt (v); } },
    { ParameterIds::paramEQBypass, [] (auto&, auto& c, float v)
      { c.eq.setActive (isOn (v)); } },
    { ParameterIds::paramEQLowShelfGain, [] (auto&, auto& c, float v)
      { c.eq.setLowShelfGainDecibels (v); } },
    { ParameterIds::paramEQHighShelfGain, [] (auto&, auto& c, float v)
      { c.eq.setHighShelfGainDecibels (v); } },
    { ParameterIds::paramEQLowMidPeakGain, [] (auto&, auto& c, float v)
      { c.eq.setMidPeakGainDecibels (v); } },
    { ParameterIds::paramEQLowShelfFreq, [] (auto&, auto& c, float v)
      { c.eq.setLowShelfFrequency (v); } },
    { ParameterIds::paramEQLowMidPeakFreq, [] (auto&, auto& c, float v)
      { c.eq.setMidPeakFrequency (v); } },
    { ParameterIds::paramEQHighShelfFreq, [] (auto&, auto& c, float v)
      { c.eq.setHighShelfFrequency (v); } },
};
} // namespace

// Passes the change to the base class, records the Magnitude if that is what moved, then runs the
// one matching route and refreshes the latency. An ID without a route still reaches the base class
// but touches neither the chain nor the latency. Since the caller may be any thread, whatever is
// added here has to suit the audio thread as well as the message thread.
void TorvanisRavlokAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Comes before the lookup, which returns as soon as a route matches; placed after the loop, it
    // would be skipped for every routed parameter.
    QLXAudioProcessorBase::parameterChanged (parameterID, newValue);

    // Keeps a copy of the percentage beside the chain's own setting, and doesn't return: the
    // Magnitude still goes through its route to setMagnitude(). Relaxed order makes the number
    // itself atomic but orders nothing else, so a reader on another thread may see the new
    // percentage before the chain has taken it.
    if (parameterID == ParameterIds::paramMagnitude)
        magnitudePercent.store (newValue, std::memory_order_relaxed);

    // A linear search by string comparison, so an ID near the end of the table, such as the EQ
    // frequencies, is compared with nearly all the others first.
    for (const auto& route : routes)
    {
        if (parameterID == route.id)
        {
            // Has to run before the latency update, which would otherwise work from the chain's
            // previous settings.
            route.apply (*this, chain, newValue);

            // Switches, modes and amounts (through the Magnitude too) decide
            // which delaying modules run, so any change may move the latency.
            updateReportedLatency();
            return;
        }
    }
}
