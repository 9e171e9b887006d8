/*
 * Prepares the coefficients of a block's curve and evaluates that curve and its integrals one
 * double at a time. The shaper's part is worked out first, then the mode, Blaze amount and gain
 * are laid over it; the evaluators read only the finished Curve and pick a formula by its mode.
 * They keep no state, so the same Curve and x give the same result.
 */
#include "RavlokHeatAntiderivatives.h"
#include "RavlokHeatProcessor.h"

#include <cmath>

namespace RavlokHeatAntiderivatives
{
Curve shapeFor (const juce::QLXParametricTanhProcessor& shaper) noexcept
{
    Curve c;

    const auto side = [] (double threshold, double knee, double& tanhOfThreshold, double& scale, double& offset)
    {
        tanhOfThreshold = std::tanh (threshold);
        // Divides by the knee, which must therefore not be zero.
        scale = (1.0 - tanhOfThreshold * tanhOfThreshold) / knee;

        // The outer piece's antiderivative meets log cosh at the threshold.
        offset = logCosh (threshold) - tanhOfThreshold * threshold - scale / knee * logCosh (knee * threshold - threshold);
    };

    c.upperThreshold = (double) shaper.getUpperThreshold();
    c.upperKnee = (double) shaper.getUpperKnee();
    side (c.upperThreshold, c.upperKnee, c.upperTanh, c.upperScale, c.upperOffset);

    c.lowerThreshold = (double) shaper.getLowerThreshold();
    c.lowerKnee = (double) shaper.getLowerKnee();
    // The upper side's formula also fits here: at u = -threshold, -lowerTanh * u and the even log
    // cosh take the values they have at +threshold above.
    side (c.lowerThreshold, c.lowerKnee, c.lowerTanh, c.lowerScale, c.lowerOffset);

    c.upperThresholdFloat = shaper.getUpperThreshold();
    c.upperKneeFloat = shaper.getUpperKnee();
    c.upperTanhFloat = (float) c.upperTanh;
    c.upperScaleFloat = (float) c.upperScale;
    c.lowerThresholdFloat = shaper.getLowerThreshold();
    c.lowerKneeFloat = shaper.getLowerKnee();
    c.lowerTanhFloat = (float) c.lowerTanh;
    c.lowerScaleFloat = (float) c.lowerScale;

    return c;
}

// Takes the shape by value, so the caller's copy can be reused for other settings.
Curve withSettings (Curve c, int mode, float blazeAmount, float gain) noexcept
{
    c.mode = mode;

    // Blaze's k as blazeCurve() computes it, in float.
    const auto half = blazeAmount / 2.0f;
    // The amount must stay below 2, where the divisor reaches zero. An amount of 1 gives half =
    // 0.5 and k = 2, so the curve is 3x / (1 + 2|x|).
    const auto k = 2.0f * half / (1.0f - half);
    c.k = (double) k;
    c.onePlusK = 1.0 + c.k;
    c.kFloat = k;
    c.onePlusKFloat = 1.0f + k;

    c.gain = (double) gain;
    // Brings integrals taken in u = gain x back to x, so gain must not be zero.
    c.inverseGain = 1.0 / c.gain;
    c.gainFloat = gain;

    return c;
}

Curve curveFor (int mode, float blazeAmount, float gain, const juce::QLXParametricTanhProcessor& shaper) noexcept
{
    return withSettings (shapeFor (shaper), mode, blazeAmount, gain);
}

double curveOf (const Curve& c, double x) noexcept
{
    switch (c.mode)
    {
        case RavlokHeatProcessor::blaze:
            return blazeCurve (c, x);
        case RavlokHeatProcessor::demon:
            return demonCurve (c, x);
        case RavlokHeatProcessor::flame:
            return flameCurve (c, x);
        case RavlokHeatProcessor::pyro:
            return pyroCurve (c, x);
        default:
            return x;
    }
}

double integralOf (const Curve& c, double x) noexcept
{
    switch (c.mode)
    {
        case RavlokHeatProcessor::blaze:
            // blazeIntegral() divides by k squared; at k = 0 the curve is the identity, whose
            // integral is used instead.
            return c.k > 0.0 ? blazeIntegral (c, x) : 0.5 * x * x;
        case RavlokHeatProcessor::demon:
            return demonIntegral (c, x);
        case RavlokHeatProcessor::flame:
            return flameIntegral (c, x);
        case RavlokHeatProcessor::pyro:
            return pyroIntegral (c, x);
        default:
            return 0.5 * x * x;
    }
}

double secondIntegralOf (const Curve& c, double x) noexcept
{
    return c.mode == RavlokHeatProcessor::demon ? demonSecondIntegral (c, x) : x * x * x / 6.0;
}
} // namespace RavlokHeatAntiderivatives
