#include "TorvanisRavlokAudioProcessor.h"

#include "../editor/TorvanisRavlokAudioProcessorEditor.h"
#include "ParameterIds.h"

TorvanisRavlokAudioProcessor::TorvanisRavlokAudioProcessor()
{
    createAndAddParameters();

    presetManager->setExtension ("torvanis");
    presetManager->setCurrentPresetPath (presetManager->getDefaultPresetFile().getFullPathName());

    updateReportedLatency();
}

TorvanisRavlokAudioProcessor::~TorvanisRavlokAudioProcessor()
{
    cancelPendingUpdate();
}

bool TorvanisRavlokAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out || (in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo());
}

bool TorvanisRavlokAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* TorvanisRavlokAudioProcessor::createEditor()
{
    return new TorvanisRavlokAudioProcessorEditor (*this);
}

void TorvanisRavlokAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = samplesPerBlock;

    const auto maxBlock = juce::jmax (1, samplesPerBlock);
    chain.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
    work.setSize (2, maxBlock);

    updateReportedLatency();
}

void TorvanisRavlokAudioProcessor::reset()
{
    chain.reset();
}

void TorvanisRavlokAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numIn = getTotalNumInputChannels();
    const auto numOut = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, numSamples);

    // A host may deliver more samples than it announced; the work buffers are
    // sized for the announced maximum, so longer blocks run in pieces.
    const auto chunkSize = work.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (buffer, start, juce::jmin (chunkSize, numSamples - start), numIn, numOut);

    if (numSamples == 0)
        processChunk (buffer, 0, 0, numIn, numOut);
}

void TorvanisRavlokAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                                 int numIn, int numOut)
{
    if (numIn >= 2)
    {
        work.copyFrom (0, 0, buffer, 0, startSample, numSamples);
        work.copyFrom (1, 0, buffer, 1, startSample, numSamples);
    }
    else if (numIn == 1)
    {
        work.copyFrom (0, 0, buffer, 0, startSample, numSamples);
        work.copyFrom (1, 0, buffer, 0, startSample, numSamples);
    }

    if (chain.isActive())
    {
        auto** channels = const_cast<float**> (work.getArrayOfWritePointers());
        chain.process (const_cast<const float**> (channels), channels, numSamples, numOut, numOut);
    }

    inputPeak.store (chain.getInputPeak(), std::memory_order_relaxed);
    outputPeak.store (chain.getOutputPeak(), std::memory_order_relaxed);

    if (numOut >= 1)
        buffer.copyFrom (0, startSample, work, 0, 0, numSamples);

    if (numOut == 2)
        buffer.copyFrom (1, startSample, work, 1, 0, numSamples);
}

void TorvanisRavlokAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numIn = getTotalNumInputChannels();
    const auto numOut = getTotalNumOutputChannels();

    for (auto c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    if (numOut == 2 && numIn == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

float TorvanisRavlokAudioProcessor::boostFrequencyScale (int boostMode) noexcept
{
    return boostMode == 2 ? 283.0f : 1029.0f;
}

int TorvanisRavlokAudioProcessor::computeLatencySamples() const noexcept
{
    const auto& sizzle = chain.sizzle;

    if (sizzle.isActive() && sizzle.isActiveByAmount() && sizzle.getMode() == 0)
        return (int) (sizzle.getSampleRate() * (double) 0.005f);

    return 0;
}

void TorvanisRavlokAudioProcessor::updateReportedLatency()
{
    // Reporting latency calls into the host; from the audio thread (automation)
    // it is handed to the message thread.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
    {
        triggerAsyncUpdate();
        return;
    }

    handleAsyncUpdate();
}

void TorvanisRavlokAudioProcessor::handleAsyncUpdate()
{
    const auto latency = computeLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvanisRavlokAudioProcessor();
}
