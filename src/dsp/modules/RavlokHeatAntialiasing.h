#pragma once

#include "RavlokHeatAntiderivatives.h"

#include <juce_dsp/juce_dsp.h>

/** Heat's curves at the top rate of the high-quality path, through their
    antiderivatives, which take the curves' harmonics far beyond the top rate
    down before they fold back.

    Blaze, Flame and Pyro run at first order: each output is the curve's mean
    over the straight line from the previous input sample to this one,
    (F (x) - F (x')) / (x - x'), worked out in single precision in forms that
    lose nothing to a short step (RavlokHeatAntiderivatives), and as that
    quotient in double precision for the rare steps too long for them.
    Demon, at first order still 82 dB down at best on a sweep near 17 kHz,
    runs at second order in double precision: the mean of the curve weighted
    by the hat that three consecutive samples span,
      2 / (x - x'') ((F2 (x) - F2 (x')) / (x - x') - (F2 (x') - F2 (x'')) / (x' - x'')).
    The first-order mean lags the input by half a sample at the top rate, the
    second-order one by a whole sample; the first-order modes then take the
    mean of each two outputs, so that every mode lags by one sample and a
    change of mode moves nothing. The dry copy gets the same delay and
    filtering: what the identity curve gets in the mode in use, (x + 2x' + x'') / 4
    or (x + x' + x'') / 3.

    Both memories hold the last two input samples of each channel (everything
    else is worked out again from them at the start of each block, with that
    block's curve); reset() clears them, wherever the oversamplers are reset.
*/
class RavlokHeatAntialiasing
{
public:
    static constexpr int maximumChannels = 2;

    /** The delay both paths get, in samples at the rate they run at. */
    static constexpr double delaySamples = 1.0;

    /** Below this step (in the input's units) the double-precision first-order
        quotient gives way to the curve at the midpoint: there the quotient's
        rounding, about 1e-16 |F| / step, and the midpoint's error, about
        |curve''| step^2 / 24, are both under 1e-9. (The quotient only gets
        the steps too long for the single-precision means, but must never
        divide by a step of nothing.) */
    static constexpr double shortestStep = 1.0e-5;

    /** The same for the second order, whose quotient of quotients loses
        digits as the product of two steps: below it, a step's quotient gives
        way to F1 at its midpoint (with the curvature term) and the whole to
        the mean of three points close together. The errors stay under 1e-8. */
    static constexpr double shortestSecondOrderStep = 1.0e-4;

    using Curve = RavlokHeatAntiderivatives::Curve;
    using Lanes = juce::QLXTanh::Lanes;

    void reset() noexcept;

    /** The curve's means over each step of the top-rate block, in place. */
    void processWet (const Curve& curve, juce::dsp::AudioBlock<float>& block, Lanes lanes = Lanes::widest) noexcept;

    /** The same delay and filtering without the curve, for the dry copy of a
        block in the given mode. */
    void processDry (int mode, juce::dsp::AudioBlock<float>& block) noexcept;

    /** One channel of processWet(), from its last two input samples (which it
        updates), for the tests. */
    static void processChannel (const Curve& curve, float* samples, int numSamples, float& last, float& beforeLast,
                                Lanes lanes = Lanes::widest) noexcept;

    /** One channel of processDry(). */
    static void alignDryChannel (int mode, float* samples, int numSamples, float& last, float& beforeLast, Lanes lanes = Lanes::widest) noexcept;

    /** The first-order mean of Blaze, Flame or Pyro over one step, as the
        block loop computes it (before the half step), for the tests. */
    static float firstOrderMean (const Curve& curve, float x, float previous) noexcept;

    /** Demon's second-order mean over the hat of three samples, as the block loop computes it. */
    static double secondOrderMean (const Curve& curve, double x, double previous, double beforePrevious) noexcept;

private:
    float wetLast[maximumChannels] = {}, wetBeforeLast[maximumChannels] = {};
    float dryLast[maximumChannels] = {}, dryBeforeLast[maximumChannels] = {};
};
