#pragma once

#include "QLXProcessorBase.h"
#include "QLXTanh.h"

namespace juce
{

/** A tanh saturator whose two halves leave the tanh at their own thresholds
    and continue along a second, scaled tanh, so positive and negative peaks
    can flatten at different levels.

    For input u:
      u >  T+ : tanh (T+) - ((tanh^2 (T+) - 1) / c+) * tanh (c+ * u - T+)
      u < -T- : -tanh (T-) - ((tanh^2 (T-) - 1) / c-) * tanh (c- * u + T-)
      else    : tanh (u)
    With a knee c of 1 the pieces meet the inner tanh with equal value and slope.

    The settings are plain fields: set them before processing starts.
*/
class QLXParametricTanhProcessor : public QLXProcessorBase
{
public:
    QLXParametricTanhProcessor() = default;

    void setShape (float newUpperThreshold, float newLowerThreshold, float newUpperKnee, float newLowerKnee) noexcept;

    float getUpperThreshold() const noexcept { return upperThreshold; }
    float getLowerThreshold() const noexcept { return lowerThreshold; }
    float getUpperKnee() const noexcept { return upperKnee; }
    float getLowerKnee() const noexcept { return lowerKnee; }

    float processValue (float u) const noexcept
    {
        if (u > upperThreshold)
            return upperTanh - ((upperTanh * upperTanh - 1.0f) / upperKnee) * QLXTanh::tanhf (upperKnee * u - upperThreshold);

        if (u < -lowerThreshold)
            return -lowerTanh - ((lowerTanh * lowerTanh - 1.0f) / lowerKnee) * QLXTanh::tanhf (lowerKnee * u + lowerThreshold);

        return QLXTanh::tanhf (u);
    }

    using Lanes = QLXTanh::Lanes;

    /** data[i] = processValue (gain * data[i]) for a block: the same samples,
        eight at a time where the compiler and the processor allow. */
    void processBlock (float* data, int numSamples, float gain, Lanes lanes = Lanes::widest) const noexcept;

    void processSample (float& sample, int channel) override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

private:
    int processLanesPlain (float* data, int numSamples, float gain) const noexcept;
    int processLanesAvx2 (float* data, int numSamples, float gain) const noexcept;

    float upperThreshold = 0.1f, lowerThreshold = 0.1f, upperKnee = 1.0f, lowerKnee = 1.0f;

    // tanh of the thresholds, kept in step by setShape().
    float upperTanh = QLXTanh::tanhf (0.1f), lowerTanh = QLXTanh::tanhf (0.1f);
};

} // namespace juce
