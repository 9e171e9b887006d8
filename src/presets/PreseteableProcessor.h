#pragma once

#include <juce_core/juce_core.h>

/** What the preset manager asks of the processor: make a preset document,
    load one, and name the root tag a preset of this product carries. */
class PreseteableProcessor
{
public:
    virtual ~PreseteableProcessor() = default;

    /** Replaces the parameters with the file's document (unless pathOnly) and
        records the path; false when the file was refused and nothing changed. */
    virtual bool loadPresetFile (const juce::String& path, bool pathOnly) = 0;
    virtual std::unique_ptr<juce::XmlElement> createPresetXml() = 0;
    virtual juce::String getPresetTag() const = 0;

    /** Why the last file loadPresetFile refused was refused ("it nests
        elements deeper than 64 levels"); empty after a load. */
    virtual juce::String getLastPresetRefusal() const { return {}; }
};
