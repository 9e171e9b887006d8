// Attributes named "base64:NAME" in documents from outside. JUCE's own tree
// converter decodes them and allocates the size written before the dot, so
// "-1." aborted the host and "1000000000." took gigabytes. Every document the
// product reads (preset, host state, settings, MIDI mappings, Live set) must
// take them as the plain text they are.
#include "core/ParameterIds.h"
#include "core/PluginSettings.h"
#include "core/QLXSafeXml.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "midi/LiveModel.h"
#include "midi/QLXMidiMappingsModel.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace id = ParameterIds;

/** Nothing read from a few hundred bytes may ask for more than this at once. */
constexpr std::size_t largestAllowedRequest = 1024 * 1024;

juce::MemoryBlock envelope (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return out.getMemoryBlock();
}

std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter&> (*parameter).convertFrom0to1 (parameter->getValue()));

    return values;
}

struct Document
{
    const char* what;
    /** The document with {A} where each hostile attribute goes. */
    const char* text;
    /** Reads the document written to file; true when the reader took it as designed. */
    std::function<bool (const juce::File& file, const juce::String& text)> readsAsDesigned;
};
} // namespace

TEST (Base64Attribute, EveryDocumentTakesItAsTextWithBoundedMemory)
{
    TempFolder folder;

    const juce::String values[] = {
        "-1.", // a negative size: std::bad_alloc, the host aborted
        "1000000000.", // a gigabyte
        "4294967295.AAA", // the largest 32-bit size, with data
        "12x.AAAA", // not digits
        ".", // nothing before or after the dot
        "3.QUJD", // a valid small blob: "ABC"
        "", // empty
    };

    const auto presetText = "<torvanis_ravlok {A}><PARAM id=\"paramMix\" value=\"37\" {A}/>"
                            "<PARAM id=\"additional_data\" preset_version=\"1.0.1\" {A}/></torvanis_ravlok>";

    const Document documents[] = {
        { "preset", presetText,
          [] (const juce::File& file, const juce::String&)
          {
              const auto preset = file.getSiblingFile ("Hostile.torvanis");
              file.copyFileTo (preset);
              TorvanisRavlokAudioProcessor processor;
              processor.getPresetManager().loadPreset (preset);
              return processor.getPresetManager().getCurrentPresetPath() == preset.getFullPathName()
                     && processor.getParameterTree().getRawParameterValue (id::paramMix)->load() == 37.0f;
          } },
        { "host state", presetText,
          [] (const juce::File&, const juce::String& text)
          {
              TorvanisRavlokAudioProcessor processor;
              const auto blob = envelope (text);
              processor.setStateInformation (blob.getData(), (int) blob.getSize());
              return processor.getLastStateRefusal().isEmpty()
                     && processor.getParameterTree().getRawParameterValue (id::paramMix)->load() == 37.0f;
          } },
        { "settings", "<settings {A}><gui size=\"3\" enable_animation=\"1\" {A}/></settings>",
          [] (const juce::File& file, const juce::String&)
          {
              PluginSettings settings (file);
              settings.load();
              return settings.getSizeId() == 3 && settings.isAnimationEnabled();
          } },
        { "MIDI mappings",
          "<midi {A}><mappings {A}><mapping type=\"1\" signal=\"2\" data1=\"paramMix\" number=\"7\" custom_value=\"-1\" {A}/>"
          "</mappings></midi>",
          [] (const juce::File& file, const juce::String&)
          {
              const auto mappingsFile = file.getSiblingFile ("Hostile.qlxmidi");
              file.copyFileTo (mappingsFile);
              juce::QLXMidiMappingsModel model ("Torvanis Ravlok", "Torvanis", "qlxmidi");
              model.loadFromFile (mappingsFile);
              const auto mappings = model.getMappings();
              return mappings.size() == 1 && mappings[0].data1 == "paramMix" && mappings[0].number == 7;
          } },
        { "Live set", "<live {A}><groups {A}><group id=\"0\" description=\"Verse\" {A}/></groups></live>",
          [] (const juce::File& file, const juce::String&)
          {
              const auto liveFile = file.getSiblingFile ("Hostile.qlxliveset");
              file.copyFileTo (liveFile);
              LiveModel model ("Torvanis Ravlok", "Torvanis", "qlxliveset");
              model.loadFromFile (liveFile);
              return ! model.getGroups().empty() && model.getGroups()[0].description == "Verse";
          } },
    };

    for (const auto& document : documents)
    {
        for (const auto& value : values)
        {
            const auto text = juce::String (document.text).replace ("{A}", "base64:x=\"" + value + "\" base64:preset_path=\"" + value + "\"");
            const auto file = folder.write ("input/document.xml", text);
            const auto what = juce::String (document.what) + " with base64 attributes \"" + value + "\"";

            ScopedAllocationCount allocations;
            EXPECT_TRUE (document.readsAsDesigned (file, text)) << what;
            EXPECT_LT (allocations.largest(), largestAllowedRequest) << what;
        }
    }
}

TEST (Base64Attribute, StateKeepsTheAttributeAsTextThroughSaveAndRestore)
{
    TempFolder folder;
    TorvanisRavlokAudioProcessor processor;
    const auto blob = envelope ("<torvanis_ravlok><PARAM id=\"paramMix\" value=\"37\" base64:x=\"-1.\"/>"
                                "<PARAM id=\"additional_data\" base64:preset_path=\"6300000.\"/></torvanis_ravlok>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_EQ (processor.getLastStateRefusal(), "");

    // The attribute is not the preset path under another spelling.
    EXPECT_EQ (processor.getCurrentPresetPath(), "");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_LT (saved.getSize(), 8192u);

    const auto xml = juce::QLXSafeXml::readFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", id::paramMix)->getStringAttribute ("base64:x"), "-1.");
    EXPECT_EQ (xml->getChildByAttribute ("id", "additional_data")->getStringAttribute ("base64:preset_path"), "6300000.");

    TorvanisRavlokAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.getLastStateRefusal(), "");
    EXPECT_EQ (parameterValues (restored), parameterValues (processor));
}

TEST (Base64Attribute, TreeIsBuiltInDocumentOrderWithEveryAttributeAsText)
{
    const auto xml = juce::QLXSafeXml::parseText ("<a base64:b=\"-1.\" c=\"1\"><d e=\"2\"><f/></d><g/><h base64:i=\"3.QUJD\"/></a>");
    ASSERT_NE (xml, nullptr);

    const auto tree = juce::QLXSafeXml::toValueTree (*xml);
    EXPECT_EQ (tree.getProperty ("base64:b").toString(), "-1.");
    EXPECT_FALSE (tree.hasProperty ("b"));
    EXPECT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "d");
    EXPECT_EQ (tree.getChild (0).getChild (0).getType().toString(), "f");
    EXPECT_EQ (tree.getChild (2).getProperty ("base64:i").toString(), "3.QUJD");

    // What the tree writes back is the document it came from.
    EXPECT_TRUE (tree.createXml()->isEquivalentTo (xml.get(), false));
}
