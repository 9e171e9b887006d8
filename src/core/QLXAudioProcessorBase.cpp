#include "QLXAudioProcessorBase.h"

namespace juce
{

QLXAudioProcessorBase::QLXAudioProcessorBase() :
    AudioProcessor (BusesProperties()
                        .withInput ("Input", AudioChannelSet::stereo(), true)
                        .withOutput ("Output", AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr),
    presetManager (std::make_unique<PresetManagerModel> (*this, "Torvanis Ravlok", "Torvanis", "qlxpreset"))
{
}

QLXAudioProcessorBase::~QLXAudioProcessorBase() = default;

void QLXAudioProcessorBase::parameterChanged (const String&, float)
{
    presetManager->setChanged (true);
}

std::unique_ptr<XmlElement> QLXAudioProcessorBase::createPresetXml()
{
    return parameters.state.createXml();
}

void QLXAudioProcessorBase::loadPresetFile (const String& path, bool pathOnly)
{
    if (! pathOnly)
        if (const auto xml = XmlDocument::parse (File (path)))
            parameters.replaceState (ValueTree::fromXml (*xml));

    currentPresetPath = path;
    presetManager->setCurrentPresetPath (path);
    presetManager->setChanged (false);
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
