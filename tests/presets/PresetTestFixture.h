#pragma once

#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

/** A processor whose folders all lie in a fresh temporary folder, a listener
    and a message recorder, plus helpers that write preset files. */
struct PresetTestFixture : ::testing::Test
{
    struct Message
    {
        juce::String title, text;
    };

    struct RecordingListener : PresetManagerModel::Listener
    {
        RecordingListener (juce::StringArray& logToUse, juce::String nameToUse) :
            log (logToUse), name (std::move (nameToUse)) {}
        void presetLoaded (const juce::String& path) override { log.add (name + ":" + path); }

        juce::StringArray& log;
        juce::String name;
    };

    juce::File base = uniqueTempFolder ("ravlok-presets-test");
    std::unique_ptr<TorvanisRavlokAudioProcessor> processor;
    std::vector<Message> messages;

    void SetUp() override
    {
        ASSERT_TRUE (base.createDirectory().wasOk());
        PluginFolders::setRootForTesting (base);
        processor = std::make_unique<TorvanisRavlokAudioProcessor>();
        manager().setMessageHandler ([this] (const juce::String& title, const juce::String& text)
                                     { messages.push_back ({ title, text }); });
    }

    void TearDown() override
    {
        processor.reset();
        PluginFolders::setRootForTesting ({});
        base.deleteRecursively();
    }

    PresetManagerModel& manager() { return processor->getPresetManager(); }
    juce::AudioProcessorValueTreeState& tree() { return processor->getParameterTree(); }
    juce::File root() { return manager().getPresetsFolder(); }

    float value (const juce::String& id) { return tree().getRawParameterValue (id)->load(); }

    void setValue (const juce::String& id, float newValue)
    {
        auto* parameter = tree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (newValue));

        // The tree takes parameter values on a timer, which no message loop
        // runs here; copying the state flushes them as that timer would.
        tree().copyState();
    }

    /** A complete preset document: every parameter at its default unless
        overridden, root attributes in the given order. */
    std::unique_ptr<juce::XmlElement> document (const std::map<juce::String, float>& overrides = {},
                                                const juce::StringPairArray& rootAttributes = {},
                                                const juce::String& tag = "torvanis_ravlok")
    {
        auto xml = std::make_unique<juce::XmlElement> (tag);

        for (const auto& key : rootAttributes.getAllKeys())
            xml->setAttribute (key, rootAttributes[key]);

        for (auto* p : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (ranged == nullptr)
                continue;

            const auto id = ranged->getParameterID();
            const auto found = overrides.find (id);
            auto* param = xml->createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", found != overrides.end() ? found->second : ranged->convertFrom0to1 (ranged->getDefaultValue()));
        }

        auto* additional = xml->createNewChildElement ("PARAM");
        additional->setAttribute ("id", "additional_data");
        additional->setAttribute ("preset_version", "1.0.1");
        return xml;
    }

    juce::File writePreset (const juce::File& file, const std::map<juce::String, float>& overrides = {},
                            const juce::StringPairArray& rootAttributes = {}, const juce::String& tag = "torvanis_ravlok")
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (document (overrides, rootAttributes, tag)->writeTo (file));
        return file;
    }

    static juce::StringPairArray factoryAttributes()
    {
        juce::StringPairArray attributes;
        attributes.set ("type", "factory");
        return attributes;
    }

    /** Every file and folder below the temporary folder, for "nothing changed" checks. */
    juce::StringArray snapshot() const
    {
        juce::StringArray paths;

        // A folder's own time moves whenever a file comes and goes in it, as a
        // save's temporary file does even when the save fails: folders count by
        // name only, files by name, size and time.
        for (const auto& f : base.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            paths.add (f.isDirectory() ? f.getRelativePathFrom (base) + "/"
                                       : f.getRelativePathFrom (base) + " " + juce::String (f.getSize()) + " "
                                             + juce::String (f.getLastModificationTime().toMilliseconds()));

        paths.sort (false);
        return paths;
    }
};
