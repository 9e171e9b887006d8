#include "QLXAudioProcessorBase.h"

#include "QLXSafeXml.h"

namespace juce
{

namespace
{
const Identifier idKey { "id" };
const String additionalDataId { "additional_data" };

// Per-instance keys: written by the state save, never part of a preset.
const char* const perInstanceKeys[] = { "preset_path", "preset_changed", "gui_last_view", "input_mode",
                                        "paramSceneGroup", "paramScene", "last_live_set_file", "last_midi_mappings_file" };

constexpr uint64 requestPresent = (uint64) 1 << 63;
} // namespace

QLXAudioProcessorBase::QLXAudioProcessorBase() :
    AudioProcessor (BusesProperties()
                        .withInput ("Input", AudioChannelSet::stereo(), true)
                        .withOutput ("Output", AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr),
    presetManager (std::make_unique<PresetManagerModel> (*this, "Torvanis Ravlok", "Torvanis", "qlxpreset")),
    midiMappings (std::make_unique<QLXMidiMappingsModel> ("Torvanis Ravlok", "Torvanis", "qlxmidi")),
    liveModel (std::make_unique<LiveModel> ("Torvanis Ravlok", "Torvanis", "qlxliveset"))
{
    liveModel->addListener (this);
}

QLXAudioProcessorBase::~QLXAudioProcessorBase()
{
    liveModel->removeListener (this);
}

void QLXAudioProcessorBase::parameterChanged (const String&, float)
{
    presetManager->setChanged (true);
}

//==============================================================================
ValueTree QLXAudioProcessorBase::getOrCreateAdditionalData (ValueTree& tree)
{
    auto additional = tree.getChildWithProperty (idKey, additionalDataId);

    if (! additional.isValid())
    {
        additional = ValueTree ("PARAM");
        additional.setProperty (idKey, additionalDataId, nullptr);
        tree.appendChild (additional, nullptr);
    }

    return additional;
}

void QLXAudioProcessorBase::getStateInformation (MemoryBlock& destData)
{
    destData.reset();

    if (const auto xml = createStateXml (true))
        copyXmlToBinary (*xml, destData);

    // A state restored from a document crowded with content this plug-in does
    // not know may no longer fit the reader's limits once the save adds its
    // own keys. Such a state is saved with what the plug-in knows, so that
    // whatever it saves, it can read back.
    if (QLXSafeXml::readFromBinary (destData.getData(), (int) destData.getSize()) == nullptr)
    {
        destData.reset();

        if (const auto xml = createStateXml (false))
            copyXmlToBinary (*xml, destData);
    }

    if (liveSetsEnabled)
        liveModel->save();

    if (midiMappingsEnabled)
        midiMappings->save();
}

std::unique_ptr<XmlElement> QLXAudioProcessorBase::createStateXml (bool withUnknownContent)
{
    auto state = parameters.copyState();

    if (! withUnknownContent)
    {
        // Only the parameters' values and the per-instance keys; the keys of
        // the derived class are written again below.
        ValueTree known (state.getType());

        for (auto* parameter : getParameters())
        {
            if (const auto* ranged = dynamic_cast<const RangedAudioParameter*> (parameter))
            {
                ValueTree element ("PARAM");
                element.setProperty (idKey, ranged->paramID, nullptr);
                element.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
                known.appendChild (element, nullptr);
            }
        }

        if (const auto additional = state.getChildWithProperty (idKey, additionalDataId); additional.isValid())
        {
            ValueTree knownKeys (additional.getType());
            knownKeys.setProperty (idKey, additionalDataId, nullptr);

            for (const auto* key : perInstanceKeys)
                if (additional.hasProperty (key))
                    knownKeys.setProperty (key, additional.getProperty (key), nullptr);

            known.appendChild (knownKeys, nullptr);
        }

        state = known;
    }

    auto additional = getOrCreateAdditionalData (state);

    const auto liveSetFile = liveModel->getLastFile().isNotEmpty() ? liveModel->getLastFile()
                                                                   : liveModel->getDefaultFile().getFullPathName();
    const auto mappingsFile = midiMappings->getLastFile().isNotEmpty() ? midiMappings->getLastFile()
                                                                       : midiMappings->getDefaultFile().getFullPathName();

    additional.setProperty ("paramScene", liveModel->getActiveScene(), nullptr);
    additional.setProperty ("paramSceneGroup", liveModel->getActiveGroup(), nullptr);
    additional.setProperty ("gui_last_view", guiLastView, nullptr);
    additional.setProperty ("input_mode", inputMode, nullptr);
    additional.setProperty ("preset_changed", presetManager->isChanged() ? "changed" : "not_changed", nullptr);
    additional.setProperty ("last_live_set_file", liveSetFile, nullptr);
    additional.setProperty ("last_midi_mappings_file", mappingsFile, nullptr);

    writeAdditionalState (additional);
    return state.createXml();
}

void QLXAudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    String whyNot;
    const auto xml = QLXSafeXml::readFromBinary (data, sizeInBytes, &whyNot);
    lastStateRepairs.clear();

    // A document of another product, or one with unusable values, changes
    // nothing at all: reading the per-instance keys back from the current
    // tree would reset the input mode, the last view and the changed flag,
    // which live outside the tree between saves.
    if (xml == nullptr)
        lastStateRefusal = "it is not a readable state document: it " + whyNot;
    else if (! xml->getTagName().equalsIgnoreCase (getPresetTag()))
        lastStateRefusal = "it is the state of another product (<" + xml->getTagName().substring (0, 40) + ">)";
    else
        lastStateRefusal = findUnusableParameterValue (*xml);

    if (lastStateRefusal.isNotEmpty())
        return;

    replaceParametersFrom (*xml);

    auto additional = getOrCreateAdditionalData (parameters.state);
    readAdditionalState (additional);
}

void QLXAudioProcessorBase::writeAdditionalState (ValueTree&)
{
}

String QLXAudioProcessorBase::takePathFrom (ValueTree& additional, const Identifier& key)
{
    auto path = additional.getProperty (key).toString();

    // No file system takes a path this long, so it names no file; kept, it
    // would be saved again (and grow on the way, escaped) with every save
    // until the host's project no longer restores. It is dropped, from the
    // tree too, and the reason kept.
    if (path.getNumBytesAsUTF8() > maxPathBytes)
    {
        lastStateRepairs.add (key.toString() + " was dropped: it is " + String ((int64) path.getNumBytesAsUTF8())
                              + " bytes long, and no path is longer than " + String (maxPathBytes));
        additional.removeProperty (key, nullptr);
        path.clear();
    }

    return path;
}

void QLXAudioProcessorBase::readAdditionalState (ValueTree& additional)
{
    const auto presetPath = takePathFrom (additional, "preset_path");
    currentPresetPath = presetPath;

    if (presetPath.isNotEmpty())
        presetManager->setCurrentPresetPath (presetPath);

    // The models check existence, kind and extension themselves; a relative
    // path never reaches them.
    liveModel->loadFromFile (QLXSafeXml::absoluteFile (takePathFrom (additional, "last_live_set_file")));

    const auto group = QLXSafeXml::readInt (additional.getProperty ("paramSceneGroup"), 0);
    const auto scene = QLXSafeXml::readInt (additional.getProperty ("paramScene"), 0);

    // The parameters came with the state, so the scene's preset is not loaded.
    if (group != -1 && scene != -1)
        liveModel->restoreActiveScene (group, scene);

    midiMappings->loadFromFile (QLXSafeXml::absoluteFile (takePathFrom (additional, "last_midi_mappings_file")));

    guiLastView = QLXSafeXml::readInt (additional.getProperty ("gui_last_view"), 0);
    setInputMode (QLXSafeXml::readInt (additional.getProperty ("input_mode"), 0));
    presetManager->setChanged (additional.getProperty ("preset_changed").toString() == "changed");
}

String QLXAudioProcessorBase::findUnusableParameterValue (const XmlElement& xml) const
{
    StringArray parameterIds;

    for (auto* parameter : getParameters())
        if (const auto* withId = dynamic_cast<const AudioProcessorParameterWithID*> (parameter))
            parameterIds.add (withId->paramID);

    // The tree visits every child carrying a parameter's id (the last one
    // wins), so each of them must hold a usable value if it holds one at all.
    for (auto* child : xml.getChildIterator())
        if (child->hasAttribute ("value") && parameterIds.contains (child->getStringAttribute ("id"))
            && ! QLXSafeXml::isFiniteNumber (child->getStringAttribute ("value")))
            return child->getStringAttribute ("id") + " has the value \"" + child->getStringAttribute ("value").substring (0, 40)
                   + "\", which is not a finite number";

    return {};
}

void QLXAudioProcessorBase::replaceParametersFrom (XmlElement& xml)
{
    // The tree keeps its own type whatever the case of the document's tag.
    xml.setTagName (getPresetTag());
    parameters.replaceState (QLXSafeXml::toValueTree (xml));
}

//==============================================================================
std::unique_ptr<XmlElement> QLXAudioProcessorBase::createPresetXml()
{
    // Flushed and copied under the tree's lock like the state, so a value
    // changed just before saving is in the preset too.
    auto state = parameters.copyState();
    getOrCreateAdditionalData (state);

    auto xml = state.createXml();

    if (xml == nullptr)
        return nullptr;

    if (auto* additional = xml->getChildByAttribute ("id", additionalDataId))
    {
        for (const auto* key : perInstanceKeys)
            additional->removeAttribute (key);

        additional->setAttribute ("preset_version", "1.0.1");
    }

    return xml;
}

bool QLXAudioProcessorBase::loadPresetFile (const String& path, bool pathOnly)
{
    if (! pathOnly)
    {
        String whyNot;
        const auto xml = QLXSafeXml::parseFile (QLXSafeXml::absoluteFile (path), &whyNot);

        // A file that cannot be used changes nothing and is not recorded as loaded.
        lastPresetRefusal = xml == nullptr ? "it " + whyNot : findUnusableParameterValue (*xml);

        if (lastPresetRefusal.isNotEmpty())
            return false;

        replaceParametersFrom (*xml);
    }

    lastPresetRefusal = {};
    auto additional = getOrCreateAdditionalData (parameters.state);
    setPresetPath (path, additional);
    return true;
}

void QLXAudioProcessorBase::setPresetPath (const String& path, ValueTree& additional)
{
    additional.setProperty ("preset_path", path, nullptr);
    additional.setProperty ("preset_changed", "not_changed", nullptr);
    currentPresetPath = path;
    presetManager->setChanged (false);
}

void QLXAudioProcessorBase::sceneSelected (int scene, int group)
{
    presetManager->loadPreset (QLXSafeXml::absoluteFile (liveModel->getScenePreset (group, scene)));
}

//==============================================================================
void QLXAudioProcessorBase::armMidiLearn (const QLXMidiMapping& templateMapping)
{
    midiLearnTemplate = templateMapping;
    midiLearnTemplate.signal = QLXMidiMapping::signalNone;
    midiLearnTemplate.number = -1;

    midiLearnTemplateType.store (midiLearnTemplate.type);
    midiLearnGeneration.fetch_add (1);
    midiLearnArmed.store (true);
}

void QLXAudioProcessorBase::handleMidiEvents (MidiBuffer& midiMessages)
{
    for (const auto metadata : midiMessages)
    {
        if (metadata.numBytes < 2)
            continue;

        const auto* bytes = metadata.data;
        const auto status = bytes[0] >> 4;

        // A note-on with velocity 0 is a note-off and neither learns nor acts.
        if (status == 0x9 && metadata.numBytes >= 3 && bytes[2] > 0)
            handleMidiSignal (QLXMidiMapping::signalNoteOn, bytes[1], bytes[2]);
        else if (status == 0xb && metadata.numBytes >= 3)
            handleMidiSignal (QLXMidiMapping::signalControlChange, bytes[1], bytes[2]);
        else if (status == 0xc)
            handleMidiSignal (QLXMidiMapping::signalProgramChange, bytes[1], 0);
    }
}

void QLXAudioProcessorBase::handleMidiSignal (int signal, int number, int value) noexcept
{
    if (midiLearnArmed.load())
    {
        // Program changes only learn Live commands; other learning waits on.
        if (signal == QLXMidiMapping::signalProgramChange
            && midiLearnTemplateType.load() != QLXMidiMapping::typeLiveCommand)
            return;

        // The message thread builds the binding: the template's strings live
        // there, and the new list must not be allocated here.
        if (midiLearnArmed.exchange (false))
        {
            learnedSignal.store (requestPresent | ((uint64) midiLearnGeneration.load() << 16) | ((uint64) signal << 8)
                                 | (uint64) number);
            postedRequests.post();
        }

        return;
    }

    const QLXMidiMappingsModel::ScopedRead list (*midiMappings);
    const auto* mapping = list->findLatest (signal, number);

    if (mapping == nullptr)
        return;

    if (mapping->type == QLXMidiMapping::typeLiveCommand)
    {
        runLiveCommand (*mapping);
    }
    else if (mapping->type == QLXMidiMapping::typeParameter && signal != QLXMidiMapping::signalProgramChange)
    {
        // 126 and 127 both reach the top, so a controller can always get there.
        const auto normalised = mapping->customValue != -1 ? (float) mapping->customValue : (float) value / 126.0f;

        if (auto* parameter = parameters.getParameter (mapping->data1))
            parameter->setValueNotifyingHost (jlimit (0.0f, 1.0f, normalised));
    }
    else if (mapping->type == QLXMidiMapping::typePreset && signal == QLXMidiMapping::signalNoteOn)
    {
        const auto index = (uint64) (mapping - list->mappings.data());
        presetRequest.store (requestPresent | ((uint64) list->generation << 32) | index);
        postedRequests.post();
    }
}

void QLXAudioProcessorBase::runLiveCommand (const QLXMidiMapping& mapping) noexcept
{
    if (mapping.data1 == "liveScene")
    {
        liveSceneRequest.store (mapping.customValue);
        postedRequests.post();
    }
    else if (mapping.data1 == "livePrevGroup")
    {
        liveModel->selectPreviousGroup();
    }
    else if (mapping.data1 == "liveNextGroup")
    {
        liveModel->selectNextGroup();
    }
}

void QLXAudioProcessorBase::handlePendingMidiRequests()
{
    postedRequests.runNow();
}

void QLXAudioProcessorBase::runPostedRequests()
{
    const ScopedValueSetter<bool> fromMidi (runningMidiRequests, true);
    midiMappings->releaseRetiredLists();

    const auto learned = learnedSignal.exchange (0);

    // A signal learned for an earlier arming (cancelled and re-armed since) is dropped.
    if (learned != 0 && (uint32) (learned >> 16) == midiLearnGeneration.load())
    {
        auto mapping = midiLearnTemplate;
        mapping.signal = (int) ((learned >> 8) & 0xff);
        mapping.number = (int) (learned & 0xff);
        midiMappings->addMapping (mapping);
    }

    const auto scene = liveSceneRequest.exchange (noSceneRequest);

    if (scene != noSceneRequest)
        liveModel->triggerScene (scene);

    const auto preset = presetRequest.exchange (0);
    QLXMidiMapping binding;

    if (preset != 0 && midiMappings->getMapping ((uint32) ((preset >> 32) & 0x7fffffff), (int) (preset & 0xffffffff), binding)
        && binding.type == QLXMidiMapping::typePreset)
        presetManager->loadPreset (QLXSafeXml::absoluteFile (binding.data1));
}

} // namespace juce
