#pragma once

#include "QLXBiquadSection.h"
#include "QLXProcessorBase.h"

#include <array>

namespace juce
{

/** One biquad per channel for two channels, both with the same coefficients,
    in transposed direct form II, computed in double precision.

    The samples stay float in the buffers; coefficients, memories and the
    values passed from one filter to the next in a cascade are double. That
    keeps the rounding noise of a filter whose cutoff lies far below the
    sample rate (a 20 Hz high-pass at 192 kHz) more than 140 dB under the
    signal, where single precision adds audible hiss and, towards 768 kHz,
    loses stability altogether.

    As with QLXStereoFilterProcessor, a block runs both channels in one
    inlined loop, several filters in a row can run in one pass
    (processCascade), and a filter whose coefficients pass the signal through
    and whose memory is empty is skipped. Coefficients are plain values:
    setCoefficients() never allocates.
*/
class QLXStereoFilterProcessorDouble : public QLXProcessorBase
{
public:
    QLXStereoFilterProcessorDouble() = default;

    void reset() override;
    void processSample (float& sample, int channel) override;
    void process (const float** input, float** output, int numSamples, int numInputChannels, int numChannels) override;

    /** Runs filters one after the other over channels[0..numChannels) (at most
        two), in place, in one pass over the block; between filters the signal
        stays in double. Skipped filters (see above) are left out. */
    static void processCascade (QLXStereoFilterProcessorDouble* const* filters, int numFilters, float** channels, int numChannels,
                                int numSamples) noexcept;

    /** One sample of one channel. */
    double filterSample (double x, int channel) noexcept { return section.filterSample (x, channel); }

    /** Takes {b0, b1, b2, a0, a1, a2} as JUCE's ArrayCoefficients<double>
        return them, and divides by a0. */
    void setCoefficients (const std::array<double, 6>& values) noexcept;

    /** {b0, b1, b2, a1, a2}, normalised so that a0 = 1. */
    std::array<double, 5> getCoefficients() const noexcept { return { section.b0, section.b1, section.b2, section.a1, section.a2 }; }

    /** True when the coefficients leave the signal as it is (b0 = 1, b1 = a1,
        b2 = a2 exactly, as a 0 dB shelf or peak designs them). */
    bool passesThrough() const noexcept { return section.identity; }

    /** True when the filter can be left out: it passes through and its memory is empty. */
    bool canSkip() const noexcept { return section.canSkip(); }

private:
    QLXBiquadSection<double> section;
};

} // namespace juce
