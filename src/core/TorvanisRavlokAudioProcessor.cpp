#include "TorvanisRavlokAudioProcessor.h"

#include "../editor/TorvanisRavlokAudioProcessorEditor.h"
#include "ParameterIds.h"
#include "QLXSafeXml.h"

TorvanisRavlokAudioProcessor::TorvanisRavlokAudioProcessor()
{
    createAndAddParameters();

    // Both follow the parameters, which exist from here on.
    editHistory = std::make_unique<RavlokEditHistory> (*this);
    compareSlots = std::make_unique<RavlokCompareSlots> (*this, *editHistory);

    // Undo, redo and the A/B slots bring back the preset the bars name.
    editHistory->setPresetMarkAccess (
        [this]
        { return RavlokEditHistory::PresetMark { presetManager->getCurrentPresetPath(), presetManager->isChanged() }; },
        [this] (const RavlokEditHistory::PresetMark& mark)
        { presetManager->showRestoredPreset (mark.path, mark.changed); });

    presetManager->setExtension ("torvanis");
    presetManager->setCurrentPresetPath (presetManager->getDefaultPresetFile().getFullPathName());

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        messageThread.store (juce::Thread::getCurrentThreadId());

    reportLatencyNow();
    startTimerHz (20);
}

TorvanisRavlokAudioProcessor::~TorvanisRavlokAudioProcessor()
{
    stopTimer();
}

bool TorvanisRavlokAudioProcessor::loadPresetFile (const juce::String& path, bool pathOnly)
{
    // A preset that MIDI calls up is not an edit of the user's.
    if (pathOnly || runningMidiRequests)
        return QLXAudioProcessorBase::loadPresetFile (path, pathOnly);

    RavlokEditHistory::Action action (*editHistory, "preset load");

    if (! QLXAudioProcessorBase::loadPresetFile (path, pathOnly))
        return false;

    // The step ends here, and names the loaded preset as unchanged.
    presetManager->setCurrentPresetPath (path);
    presetManager->setChanged (false);
    return true;
}

void TorvanisRavlokAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    QLXAudioProcessorBase::setStateInformation (data, sizeInBytes);

    // A refused state changed nothing, so the user's edits stay undoable.
    if (lastStateRefusal.isNotEmpty())
        return;

    // The history and the slots belong to the message thread; a host that
    // restores on another thread leaves the forgetting to the timer.
    restoredElsewhere.store (true, std::memory_order_release);

    if (isMessageThreadOrNone())
        forgetEditsOfAnEarlierState();
}

bool TorvanisRavlokAudioProcessor::isMessageThreadOrNone() const noexcept
{
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr
           || juce::Thread::getCurrentThreadId() == messageThread.load();
}

void TorvanisRavlokAudioProcessor::forgetEditsOfAnEarlierState()
{
    if (restoredElsewhere.exchange (false, std::memory_order_acquire))
    {
        editHistory->forgetEverything();
        compareSlots->startFromActiveSettings();
    }
}

juce::String TorvanisRavlokAudioProcessor::whyOutputLevelCannotBeMatched() const
{
    // Quieter than this, BS.1770's absolute gate calls it silence.
    constexpr float silentLufs = -70.0f;

    // After a match the measurement starts again with the next block.
    if (loudnessRestartRequested.load (std::memory_order_acquire) || inputLoudness.getMeasuredSeconds() < 2.95f
        || outputLoudness.getMeasuredSeconds() < 2.95f)
        return "Match output level needs the last three seconds of audio: play the track first";

    if (! (getInputLoudnessLufs() > silentLufs))
        return "Match output level: the input has been silent for the last three seconds";

    if (! (getOutputLoudnessLufs() > silentLufs))
        return "Match output level: the output has been silent for the last three seconds";

    return {};
}

bool TorvanisRavlokAudioProcessor::matchOutputLevel()
{
    auto* output = parameters.getParameter (ParameterIds::paramOut);

    if (output == nullptr || whyOutputLevelCannotBeMatched().isNotEmpty())
        return false;

    // Output is the chain's last gain, after Clip and Mix: a change of it
    // moves the output's loudness by exactly its own amount.
    const auto& range = output->getNormalisableRange();
    const auto currentDb = output->convertFrom0to1 (output->getValue());
    const auto neededDb = currentDb + (getInputLoudnessLufs() - getOutputLoudnessLufs());
    const auto targetDb = juce::jlimit (range.start, range.end, range.snapToLegalValue (std::round (neededDb)));

    if (targetDb == currentDb)
        return false;

    {
        RavlokEditHistory::Action action (*editHistory, "match output level");
        RavlokEditHistory::setValueAsGesture (*output, output->convertTo0to1 (targetDb));
    }

    loudnessRestartRequested.store (true, std::memory_order_release);
    return true;
}

void TorvanisRavlokAudioProcessor::setHighQuality (bool shouldUseHighQuality)
{
    chain.setHighQuality (shouldUseHighQuality);
    updateReportedLatency();
}

void TorvanisRavlokAudioProcessor::writeAdditionalState (juce::ValueTree& additional)
{
    QLXAudioProcessorBase::writeAdditionalState (additional);
    additional.setProperty (highQualityKey, isHighQuality(), nullptr);
}

void TorvanisRavlokAudioProcessor::readAdditionalState (juce::ValueTree& additional)
{
    QLXAudioProcessorBase::readAdditionalState (additional);

    // A state from before the mode existed has no key and plays as it did then.
    const auto text = additional.getProperty (highQualityKey).toString().trim();
    setHighQuality (text.equalsIgnoreCase ("true") || juce::QLXSafeXml::readInt (text, 0) != 0);
}

std::unique_ptr<juce::XmlElement> TorvanisRavlokAudioProcessor::createPresetXml()
{
    auto xml = QLXAudioProcessorBase::createPresetXml();

    // The tree holds the key once a state was restored; a preset must not
    // switch the mode of the instance that loads it.
    if (xml != nullptr)
        if (auto* additional = xml->getChildByAttribute ("id", "additional_data"))
            additional->removeAttribute (highQualityKey);

    return xml;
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

    const auto maxBlock = juce::jlimit (1, maximumChunkSamples, samplesPerBlock);
    chain.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
    work.setSize (2, maxBlock);

    // Host bypass delays by the reported latency, so the ring holds the
    // largest delay the chain can have at this rate.
    bypassDelay.prepare (chain.getMaximumLatencySamples(), maxBlock);

    // Pages of every buffer are touched here, not in the first block.
    work.clear();

    inputLoudness.prepare (sampleRate);
    outputLoudness.prepare (sampleRate);

    // The host reads the latency when prepare returns; a plug-in's message
    // thread may not be the host's thread, so this reports at once.
    reportLatencyNow();
}

void TorvanisRavlokAudioProcessor::reset()
{
    chain.reset();
    bypassDelay.reset();
    inputLoudness.reset();
    outputLoudness.reset();
}

void TorvanisRavlokAudioProcessor::passThroughUnprepared (juce::AudioBuffer<float>& buffer)
{
    // Before prepareToPlay there is nothing to process with: the input passes.
    const auto numIn = getTotalNumInputChannels();
    const auto numOut = getTotalNumOutputChannels();

    for (auto c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    if (numOut == 2 && numIn == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void TorvanisRavlokAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numIn = getTotalNumInputChannels();
    const auto numOut = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, numSamples);

    // Blocks longer than the work buffers (a large announced block, or a
    // host that delivers more than it announced) run in pieces.
    const auto chunkSize = work.getNumSamples();

    if (chunkSize == 0)
    {
        passThroughUnprepared (buffer);
        return;
    }

    if (loudnessRestartRequested.exchange (false, std::memory_order_acquire))
    {
        inputLoudness.reset();
        outputLoudness.reset();
    }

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

    auto** channels = const_cast<float**> (work.getArrayOfWritePointers());

    // NaN or infinity from upstream would stay in every filter and delay of
    // the chain; such samples are taken as silence.
    for (int c = 0; c < 2; ++c)
        replaceNonFinite (channels[c], numSamples);

    bypassDelay.push (channels, 2, numSamples);

    // Input and output are measured on the output's channels, so a mono
    // input played on two outputs is not 3 dB quieter than itself.
    const auto measuredChannels = juce::jmin (numOut, 2);
    inputLoudness.process (channels, measuredChannels, numSamples);

    if (chain.isActive())
    {
        chain.process (const_cast<const float**> (channels), channels, numSamples, numOut, numOut);

        // A chain that went non-finite anyway starts again from silence.
        if (! isFinite (channels, juce::jmin (numOut, 2), numSamples))
        {
            chain.reset();
            work.clear();
        }
    }

    outputLoudness.process (channels, measuredChannels, numSamples);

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
    const auto numSamples = buffer.getNumSamples();

    for (auto c = numIn; c < numOut; ++c)
        buffer.clear (c, 0, numSamples);

    if (numOut == 2 && numIn == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // Bypassed, the drums keep their place in time: the signal is delayed by
    // the latency the host compensates.
    const auto chunkSize = work.getNumSamples();
    const auto channels = juce::jmin (numOut, 2);

    if (chunkSize == 0 || channels <= 0)
        return;

    const auto latency = reportedLatency.load (std::memory_order_relaxed);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);
        float* chunk[2] = {};

        for (int c = 0; c < channels; ++c)
            chunk[c] = buffer.getWritePointer (c, start);

        for (int c = 0; c < channels; ++c)
            replaceNonFinite (chunk[c], n);

        bypassDelay.push (chunk, channels, n);
        bypassDelay.read (chunk, channels, n, latency);
    }
}

void TorvanisRavlokAudioProcessor::replaceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

bool TorvanisRavlokAudioProcessor::isFinite (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto sum = 0.0f;

        for (int i = 0; i < numSamples; ++i)
            sum += channels[c][i] * 0.0f;

        // Any infinity or NaN makes the sum NaN; finite samples keep it 0.
        if (sum != 0.0f)
            return false;
    }

    return true;
}

float TorvanisRavlokAudioProcessor::boostFrequencyScale (int boostMode) noexcept
{
    return boostMode == 2 ? 283.0f : 1029.0f;
}

int TorvanisRavlokAudioProcessor::computeLatencySamples() const noexcept
{
    return chain.getLatencySamples();
}

void TorvanisRavlokAudioProcessor::updateReportedLatency()
{
    const auto latency = computeLatencySamples();

    // Reporting latency calls into the host, which may lock or post messages;
    // from any other thread (automation on the audio thread) the figure is
    // only stored, and the message thread's timer reports it.
    if (! isMessageThreadOrNone())
    {
        pendingLatency.store (latency, std::memory_order_release);
        return;
    }

    pendingLatency.store (-1, std::memory_order_relaxed);
    reportLatency (latency);
}

void TorvanisRavlokAudioProcessor::reportLatencyNow()
{
    pendingLatency.store (-1, std::memory_order_relaxed);
    reportLatency (computeLatencySamples());
}

void TorvanisRavlokAudioProcessor::reportLatency (int latency)
{
    reportedLatency.store (latency, std::memory_order_relaxed);

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void TorvanisRavlokAudioProcessor::timerCallback()
{
    messageThread.store (juce::Thread::getCurrentThreadId());
    reportPendingLatency();
    forgetEditsOfAnEarlierState();
}

void TorvanisRavlokAudioProcessor::reportPendingLatency()
{
    const auto latency = pendingLatency.exchange (-1, std::memory_order_acquire);

    if (latency >= 0)
        reportLatency (latency);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TorvanisRavlokAudioProcessor();
}
