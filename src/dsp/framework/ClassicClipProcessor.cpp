#include "ClassicClipProcessor.h"

namespace QLX
{

ClassicClipProcessor::ClassicClipProcessor() = default;

float ClassicClipProcessor::fastTanh (float x) noexcept
{
    const auto x2 = x * x;
    const auto numerator = ((x2 + 378.0f) * x2 + 17325.0f) * x2 + 135135.0f;
    const auto denominator = (28.0f * x2 + 3150.0f) * x2 + 62370.0f;
    return x * numerator / (x2 * denominator + 135135.0f);
}

void ClassicClipProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    QLXProcessorBase::prepare (spec);

    oversampling.prepare (maximumBlockSize);

    gain.reset ((int) std::floor (sampleRate * rampSeconds));
    gain.setCurrentAndTargetValue (getGainTarget());
}

void ClassicClipProcessor::reset()
{
    oversampling.reset();
    gain.setCurrentAndTargetValue (getGainTarget());
}

void ClassicClipProcessor::applyDrive (float** channels, int numSamples, int numChannels) noexcept
{
    gain.setTargetValue (getGainTarget());

    if (! gain.isSmoothing())
    {
        const auto target = gain.getTargetValue();

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (channels[c], target, numSamples);

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = gain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }
}

void ClassicClipProcessor::process (const float**, float** output, int numSamples, int, int numChannels)
{
    clipBlock (output, nullptr, numSamples, numChannels);
}

void ClassicClipProcessor::processAndAlignDry (const float**, float** output, float** dry, int numSamples, int numChannels)
{
    clipBlock (output, dry, numSamples, numChannels);
}

void ClassicClipProcessor::clipBlock (float** output, float** dry, int numSamples, int numChannels) noexcept
{
    // The oversampler is built for two channels; the drive and the final clamp follow it.
    numChannels = juce::jmin (numChannels, juce::QLXOversampledStage::maximumChannels);

    if (! oversampling.isPrepared() || numChannels <= 0 || numSamples <= 0)
        return;

    applyDrive (output, numSamples, numChannels);

    const auto currentMode = getMode();
    const auto clipAtTwiceTheRate = [this, currentMode] (juce::dsp::AudioBlock<float>& upsampled)
    {
        const auto upsampledLength = (int) upsampled.getNumSamples();

        for (size_t c = 0; c < upsampled.getNumChannels(); ++c)
        {
            auto* samples = upsampled.getChannelPointer (c);

            if (currentMode == hard)
            {
                juce::FloatVectorOperations::clip (samples, samples, -ceiling, ceiling, upsampledLength);
            }
            else if (currentMode == soft)
            {
                for (int i = 0; i < upsampledLength; ++i)
                    samples[i] = fastTanh (samples[i]);
            }
        }
    };

    if (dry != nullptr)
        oversampling.processWetAndAlignDry (output, dry, numSamples, numChannels, clipAtTwiceTheRate);
    else
        oversampling.processWet (output, numSamples, numChannels, clipAtTwiceTheRate);

    // The down-sampling filters can ring past the ceiling; nothing above it leaves.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clip (output[c], output[c], -ceiling, ceiling, numSamples);
}

void ClassicClipProcessor::alignDry (const float**, float** output, int numSamples, int, int numChannels)
{
    oversampling.alignDry (output, numSamples, numChannels);
}

} // namespace QLX
