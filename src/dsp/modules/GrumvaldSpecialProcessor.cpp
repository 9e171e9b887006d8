/*
 * Filters each channel as two bands and sums them again in place. A low-pass yields the low band
 * and subtraction yields the rest; each band then has its own filter before the sum passes through
 * a peak filter. All four sections are designed from one frequency and the current sample rate,
 * with equal coefficients but separate state for the two channels. Changed settings have no effect
 * until design() runs.
 */
#include "GrumvaldSpecialProcessor.h"
#include "../framework/QLXTouchBuffer.h"

namespace QLX
{

namespace
{
// The band split and the shelf use the single-precision 0.707, widened.
const double splitQ = (double) 0.707f;
} // namespace

GrumvaldSpecialProcessor::GrumvaldSpecialProcessor()
{
    design();
}

juce::IIRCoefficients GrumvaldSpecialProcessor::makeSplitLowPass (double rate, double hz) noexcept
{
    // The common factor c scales the filter to a gain of exactly 1 at 0 Hz. At a quarter of the
    // rate n is 1, c is about 0.293 and the feedback term 2c(1 - n * n) vanishes. The frequency
    // must lie above 0 and below half the rate.
    const auto n = 1.0 / std::tan (juce::MathConstants<double>::pi * hz / rate);
    const auto c = 1.0 / (1.0 + n / splitQ + n * n);
    return { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - n / splitQ + n * n) };
}

juce::IIRCoefficients GrumvaldSpecialProcessor::makeResonantHighPass (double rate, double hz, double q) noexcept
{
    // The numerator sums to zero, so 0 Hz is blocked, while the gain at half the rate is 1. At the
    // cutoff the gain equals q.
    const auto t = std::tan (juce::MathConstants<double>::pi * hz / rate);
    const auto c = 1.0 / (1.0 + t / q + t * t);
    return { c, -2.0 * c, c, 1.0, 2.0 * c * (t * t - 1.0), c * (1.0 - t / q + t * t) };
}

juce::IIRCoefficients GrumvaldSpecialProcessor::makeOutputPeak (double rate, double hz) noexcept
{
    // Q 1 and a gain factor of 2: +6.02 dB at the split frequency.
    return juce::IIRCoefficients::makePeakFilter (rate, hz, 1.0, 2.0f);
}

void GrumvaldSpecialProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);
    // At least one sample, so that process() has a chunk size it can advance by.
    lowBand.setSize (1, juce::jmax (1, maximumBlockSize));
    highBand.setSize (1, juce::jmax (1, maximumBlockSize));
    juce::touchEverySample (lowBand);
    juce::touchEverySample (highBand);
    design();
}

void GrumvaldSpecialProcessor::reset()
{
    // Clears the filter memories only; the coefficients stay valid.
    for (auto* filters : { &splitLowPass, &lowShelf, &highPass, &outputPeak })
        for (auto& f : *filters)
            f.reset();
}

void GrumvaldSpecialProcessor::design() noexcept
{
    const auto splitLow = makeSplitLowPass (sampleRate, frequency);
    const auto shelf = juce::IIRCoefficients::makeLowShelf (sampleRate, frequency, splitQ, lowShelfGain);
    const auto high = makeResonantHighPass (sampleRate, frequency, (double) highPassQ);
    const auto peak = makeOutputPeak (sampleRate, frequency);

    for (size_t c = 0; c < 2; ++c)
    {
        splitLowPass[c].setCoefficients (splitLow);
        lowShelf[c].setCoefficients (shelf);
        highPass[c].setCoefficients (high);
        outputPeak[c].setCoefficients (peak);
    }
}

void GrumvaldSpecialProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    const auto channels = juce::jmin (numChannels, 2);
    const auto chunk = lowBand.getNumSamples();

    // Before prepare() the work buffers are empty, and a step of 0 would never end the loop below.
    if (chunk == 0)
        return;

    auto* low = lowBand.getWritePointer (0);
    auto* high = highBand.getWritePointer (0);

    for (int c = 0; c < channels; ++c)
    {
        // A block may exceed the prepared size: 1200 samples with room for 512 run as 512, 512 and
        // 176. The filters keep their state between chunks, and one pair of buffers serves both
        // channels in turn.
        for (int start = 0; start < numSamples; start += chunk)
        {
            const auto n = juce::jmin (chunk, numSamples - start);
            auto* data = output[c] + start;

            juce::FloatVectorOperations::copy (low, data, n);
            splitLowPass[(size_t) c].processSamples (low, n);
            // Taken before the shelf changes the low band, so the two bands add up to the input at
            // this point.
            juce::FloatVectorOperations::subtract (high, data, low, n);

            lowShelf[(size_t) c].processSamples (low, n);
            highPass[(size_t) c].processSamples (high, n);

            juce::FloatVectorOperations::add (data, low, high, n);
            outputPeak[(size_t) c].processSamples (data, n);
        }
    }
}

} // namespace QLX
