#include "QLXAudioProcessorBase.h"

namespace juce
{

QLXAudioProcessorBase::QLXAudioProcessorBase() :
    AudioProcessor (BusesProperties()
                        .withInput ("Input", AudioChannelSet::stereo(), true)
                        .withOutput ("Output", AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr)
{
}

QLXAudioProcessorBase::~QLXAudioProcessorBase() = default;

void QLXAudioProcessorBase::parameterChanged (const String&, float)
{
    markPresetChanged();
}

void QLXAudioProcessorBase::getStateInformation (MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QLXAudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    if (xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        parameters.replaceState (ValueTree::fromXml (*xml));
}

} // namespace juce
