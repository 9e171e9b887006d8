/*
 * Checks the document in which an instance hands its state to the host and gets it back: XML with
 * one element per parameter and one for additional data, behind an eight-byte header. A test saves
 * a state, changes the document or the processor, restores and then looks at the values, the
 * refusal text and what the next save writes. Values are moved between saving and restoring,
 * because a restore that did nothing would otherwise pass. Preset, Live-set and MIDI mapping files
 * come in where a state names them by path.
 */
#include "core/ParameterIds.h"
#include "core/QLXSafeXml.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
namespace id = ParameterIds;

// Reads the block with JUCE's own function, so a save that departed from JUCE's layout would give
// null here. The caller owns the result.
std::unique_ptr<juce::XmlElement> stateXml (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The pointer belongs to xml and is good only as long as xml lives. In additionalOf (*stateXml
// (processor))->getStringAttribute (...) the temporary document lasts until the end of the full
// expression, which is enough.
juce::XmlElement* additionalOf (juce::XmlElement& xml)
{
    return xml.getChildByAttribute ("id", "additional_data");
}

/** Every parameter's value in its own units (a switch set to 0.83 reads 1). */
std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    // The cast is to a reference, so a parameter of another class throws instead of being left out
    // and shifting the indices.
    for (auto* parameter : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter&> (*parameter).convertFrom0to1 (parameter->getValue()));

    return values;
}

/** Moves every parameter well away from its default. */
void setEveryParameterAwayFromDefault (juce::AudioProcessor& processor)
{
    // A default below 0.5 goes to 0.83 and any other to 0.17, so each value moves by at least 0.33
    // of its range. A switch flips, since 0.83 counts as on and 0.17 as off.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.83f : 0.17f);
}

// Builds the header by hand so that the length field can differ from the text. writeInt stores the
// low byte first, so 0x21324356 becomes the bytes 56 43 32 21, or "VC2!". No closing zero is
// added, although a real save ends with one.
juce::MemoryBlock envelope (const juce::String& text, juce::uint32 lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) lengthField);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}

// The length counts UTF-8 bytes and not characters; the two differ as soon as the text holds a
// character outside ASCII.
juce::MemoryBlock envelope (const juce::String& text)
{
    return envelope (text, (juce::uint32) text.getNumBytesAsUTF8());
}

struct StateDocument : ::testing::Test
{
    TempFolder folder;
    // Declared after the folder, so the folder is there before the processor is built and is
    // destroyed after it.
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();

    // parameterId must exist: for an unknown id the tree returns null, which is dereferenced here.
    float value (const juce::String& parameterId) { return tree.getRawParameterValue (parameterId)->load(); }

    /** A preset file of this product holding the processor's current values. */
    juce::File writePreset (const juce::String& name)
    {
        const auto file = folder.get().getChildFile ("presets").getChildFile (name + ".torvanis");
        const auto xml = processor.createPresetXml();
        // A failed ASSERT returns without a value, which a function that returns a File cannot do,
        // so this is an EXPECT.
        EXPECT_TRUE (juce::QLXSafeXml::writeToFile (*xml, file));
        return file;
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};
} // namespace

TEST_F (StateDocument, EnvelopeIsJucesBinaryLayoutAroundOneLineOfXml)
{
    const auto block = save();
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // The frame alone takes nine bytes: four of magic, four of length and the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length covers the text only. A block of 1009 bytes states 1000, as the header and the
    // closing zero are left out.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("<torvanis_ravlok"));
}

TEST_F (StateDocument, SaveThenRestoreReproducesEveryValueAndTheAdditionalAttributes)
{
    setEveryParameterAwayFromDefault (processor);
    processor.setGuiLastView (3);
    processor.setInputMode (2);

    // An active scene needs a preset file that exists.
    const auto preset = writePreset ("Scene");
    auto& live = processor.getLiveModel();
    // Group 4 and scene 2 differ from each other and from the starting values, so mixing the two
    // up would show.
    live.setScenePreset (4, 2, preset.getFullPathName());
    live.save(); // the restored instance finds the scene through the Live-set file
    // triggerScene is given a scene but no group and uses the selected group, so the selection has
    // to come first.
    live.setSelectedGroup (4);
    live.triggerScene (2);
    ASSERT_EQ (live.getActiveGroup(), 4);

    // The scene loaded its preset; move the values away again so they differ
    // from both the defaults and the preset.
    setEveryParameterAwayFromDefault (processor);
    // The preset was written from the same 0.83 and 0.17 settings, so this value is what tells the
    // state from the preset. A restore that let the scene's preset have the last word would lose
    // the 0.61.
    processor.getParameters()[0]->setValueNotifyingHost (0.61f);

    const auto saved = save();
    const auto expected = parameterValues (processor);

    TorvanisRavlokAudioProcessor restored;
    // Read before the restore, while the new instance still holds its defaults.
    const auto defaults = parameterValues (restored);
    ASSERT_EQ (expected.size(), 38u);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NE (expected[i], defaults[i]) << "parameter " << i << " was left at its default";

    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto actual = parameterValues (restored);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << restored.getParameters()[(int) i]->getName (64) << " default "
                                                      << defaults[i];

    EXPECT_EQ (restored.getGuiLastView(), 3);
    EXPECT_EQ (restored.getInputMode(), 2);
    EXPECT_EQ (restored.getLiveModel().getActiveGroup(), 4);
    EXPECT_EQ (restored.getLiveModel().getActiveScene(), 2);
    EXPECT_EQ (restored.getLiveModel().getSelectedGroup(), 4);
    EXPECT_EQ (restored.getLiveModel().getSelectedScene(), 2);
    EXPECT_TRUE (restored.getPresetManager().isChanged());
    EXPECT_EQ (restored.getCurrentPresetPath(), preset.getFullPathName());

    // The restored instance writes back exactly the document it was given.
    juce::MemoryBlock resaved;
    restored.getStateInformation (resaved);
    // Equality byte for byte means that restoring may not add, drop or reorder anything in the
    // document.
    EXPECT_EQ (resaved, saved);

    const auto xml = stateXml (restored);
    const auto* additional = additionalOf (*xml);
    ASSERT_NE (additional, nullptr);
    EXPECT_EQ (additional->getStringAttribute ("paramScene"), "2");
    EXPECT_EQ (additional->getStringAttribute ("paramSceneGroup"), "4");
    EXPECT_EQ (additional->getStringAttribute ("gui_last_view"), "3");
    EXPECT_EQ (additional->getStringAttribute ("input_mode"), "2");
    EXPECT_EQ (additional->getStringAttribute ("preset_changed"), "changed");
    // Just the end is compared, because the start depends on where the settings folder lies.
    EXPECT_TRUE (additional->getStringAttribute ("last_live_set_file").endsWith ("/Live/Default.qlxliveset"));
    EXPECT_TRUE (additional->getStringAttribute ("last_midi_mappings_file").endsWith ("/MIDI/Default.qlxmidi"));
}

TEST_F (StateDocument, StateSavedRightAfterAPresetLoadRestoresAsNotChanged)
{
    juce::AudioProcessorValueTreeState& t = tree;
    TestSignals::setParameter (t, id::paramHeat, 42.0f);
    const auto preset = writePreset ("Heat 42");
    // The file holds 42 and the processor now 7, so a 42 after loading has come from the file.
    TestSignals::setParameter (t, id::paramHeat, 7.0f);

    processor.loadPresetFile (preset.getFullPathName(), false);
    EXPECT_FLOAT_EQ (value (id::paramHeat), 42.0f);
    // Loading moves the parameters, but that does not count as a change to the preset.
    EXPECT_FALSE (processor.getPresetManager().isChanged());

    const auto saved = save();
    const auto xml = stateXml (processor);
    const auto* additional = additionalOf (*xml);
    ASSERT_NE (additional, nullptr);
    EXPECT_EQ (additional->getStringAttribute ("preset_changed"), "not_changed");
    EXPECT_EQ (additional->getStringAttribute ("preset_path"), preset.getFullPathName());

    TorvanisRavlokAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // The restore moves parameters as well, and this instance did not load the preset itself. The
    // flag in the document decides.
    EXPECT_FALSE (restored.getPresetManager().isChanged());
    EXPECT_EQ (restored.getCurrentPresetPath(), preset.getFullPathName());
    // The path can be asked of the processor and of its preset manager, and a restore has to reach
    // both.
    EXPECT_EQ (restored.getPresetManager().getCurrentPresetPath(), preset.getFullPathName());
    EXPECT_FLOAT_EQ (restored.getParameterTree().getRawParameterValue (id::paramHeat)->load(), 42.0f);
}

TEST_F (StateDocument, NoPresetPathBeforeAnyPreset)
{
    const auto xml = stateXml (processor);
    ASSERT_NE (xml, nullptr);
    const auto* additional = additionalOf (*xml);
    ASSERT_NE (additional, nullptr);
    // Before a preset is loaded the two preset keys are absent, not empty, while the other keys
    // are written with their starting values.
    EXPECT_FALSE (additional->hasAttribute ("preset_path"));
    EXPECT_FALSE (additional->hasAttribute ("preset_version"));
    EXPECT_EQ (additional->getStringAttribute ("paramScene"), "-1");
    EXPECT_EQ (additional->getStringAttribute ("paramSceneGroup"), "0");
    EXPECT_EQ (additional->getStringAttribute ("gui_last_view"), "-1");
    EXPECT_EQ (additional->getStringAttribute ("input_mode"), "1");
    EXPECT_EQ (additional->getStringAttribute ("preset_changed"), "not_changed");
}

TEST_F (StateDocument, LengthFieldBeyondTheDataIsReadUpToTheDataEnd)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    auto xml = stateXml (processor);
    TestSignals::setParameter (tree, id::paramMix, 90.0f);

    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    // The largest length a signed int can hold, far more than the data has. The reader has to stop
    // where the data ends and still take the document.
    const auto blob = envelope (text, 0x7fffffff);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (value (id::paramMix), 37.0f);
}

TEST_F (StateDocument, ShorterLengthFieldCutsTheText)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    const auto text = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine());
    TestSignals::setParameter (tree, id::paramMix, 90.0f);

    // Cut inside the document: it no longer parses, so nothing changes.
    const auto blob = envelope (text, (juce::uint32) text.getNumBytesAsUTF8() / 2);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (value (id::paramMix), 90.0f);
}

TEST_F (StateDocument, MissingParamElementOrValueGivesTheDefault)
{
    TestSignals::setParameter (tree, id::paramMix, 20.0f);
    TestSignals::setParameter (tree, id::paramHeat, 30.0f);
    TestSignals::setParameter (tree, id::paramOut, -6.0f);
    auto xml = stateXml (processor);

    // A value can be missing in two ways: the whole element is gone, or it is there without its
    // value attribute. The third parameter stays complete as a control. Passing true deletes the
    // element as well as unlinking it.
    xml->removeChildElement (xml->getChildByAttribute ("id", id::paramMix), true);
    xml->getChildByAttribute ("id", id::paramHeat)->removeAttribute ("value");

    // Away from all three so a restore that skips them is caught.
    TestSignals::setParameter (tree, id::paramMix, 55.0f);
    TestSignals::setParameter (tree, id::paramHeat, 66.0f);
    TestSignals::setParameter (tree, id::paramOut, 3.0f);

    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // The defaults are 100 for Mix and 0 for Heat. Neither the saved 20 and 30 nor the 55 and 66
    // set before the restore may remain.
    EXPECT_FLOAT_EQ (value (id::paramMix), 100.0f);
    EXPECT_FLOAT_EQ (value (id::paramHeat), 0.0f);
    EXPECT_FLOAT_EQ (value (id::paramOut), -6.0f);
}

TEST_F (StateDocument, PresetMissingAParameterSetsItsDefault)
{
    TestSignals::setParameter (tree, id::paramClip, 45.0f);
    auto xml = processor.createPresetXml();
    xml->removeChildElement (xml->getChildByAttribute ("id", id::paramMix), true);
    const auto file = folder.get().getChildFile ("NoMix.torvanis");
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*xml, file));

    // The two values are moved in order to tell the outcomes apart: Mix has to go from 12 to its
    // default of 100, and Clip from 0 back to the 45 in the file.
    TestSignals::setParameter (tree, id::paramMix, 12.0f);
    TestSignals::setParameter (tree, id::paramClip, 0.0f);
    processor.loadPresetFile (file.getFullPathName(), false);

    EXPECT_FLOAT_EQ (value (id::paramMix), 100.0f);
    EXPECT_FLOAT_EQ (value (id::paramClip), 45.0f);
    EXPECT_EQ (processor.getCurrentPresetPath(), file.getFullPathName());
}

TEST_F (StateDocument, SceneMinusOneLeavesTheActiveScene)
{
    const auto preset = writePreset ("Active");
    auto& live = processor.getLiveModel();
    live.setScenePreset (0, 2, preset.getFullPathName());
    live.triggerScene (2);
    ASSERT_EQ (live.getActiveScene(), 2);

    auto xml = stateXml (processor);
    // The document was saved with scene 2 active and now says -1, which stands for no scene.
    // Restoring it must not switch off the scene that is running.
    additionalOf (*xml)->setAttribute ("paramScene", -1);
    additionalOf (*xml)->setAttribute ("paramSceneGroup", 0);

    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (live.getActiveGroup(), 0);
    EXPECT_EQ (live.getActiveScene(), 2);
    EXPECT_EQ (live.getSelectedScene(), 2);
}

TEST_F (StateDocument, PresetDocumentCarriesTheVersionAndNoPerInstanceData)
{
    // Every per-instance attribute exists on the tree before the preset is made.
    processor.setHighQuality (true);
    const auto preset = writePreset ("First");
    processor.loadPresetFile (preset.getFullPathName(), false);
    processor.setGuiLastView (2);
    // Restoring a state puts its per-instance keys on the processor's tree, so their absence from
    // the preset below is the work of createPresetXml.
    const auto saved = save();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    TestSignals::setParameter (tree, id::paramBody, 64.0f);

    const auto xml = processor.createPresetXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "torvanis_ravlok");

    const auto* additional = additionalOf (*xml);
    ASSERT_NE (additional, nullptr);
    EXPECT_EQ (additional->getStringAttribute ("preset_version"), "1.0.1");

    for (const auto* key : { "preset_path", "preset_changed", "gui_last_view", "input_mode", "paramSceneGroup", "paramScene",
                             "last_live_set_file", "last_midi_mappings_file", "high_quality" })
        EXPECT_FALSE (additional->hasAttribute (key)) << key;

    // The value set just before is in the document even though the tree's
    // timer has not run since.
    EXPECT_FLOAT_EQ ((float) xml->getChildByAttribute ("id", id::paramBody)->getDoubleAttribute ("value"), 64.0f);
    // One element for each of the 38 parameters and one for the additional data. A new parameter
    // changes this count and the 38 expected elsewhere.
    EXPECT_EQ (xml->getNumChildElements(), 39);
}

TEST_F (StateDocument, WrongRootTagLeavesTheParameters)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    auto xml = stateXml (processor);
    // The rest of the document stays valid, so the tag is the one reason left for a refusal.
    xml->setTagName ("other_product");
    TestSignals::setParameter (tree, id::paramMix, 90.0f);
    // The document was saved with input mode 1 and last view -1. If either value below changed,
    // the refused state would have been applied in part.
    processor.setInputMode (3);
    processor.setGuiLastView (4);

    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor.getLastStateRefusal(), "it is the state of another product (<other_product>)");
    EXPECT_FLOAT_EQ (value (id::paramMix), 90.0f);
    EXPECT_EQ (processor.getInputMode(), 3);
    EXPECT_EQ (processor.getGuiLastView(), 4);
    EXPECT_TRUE (processor.getPresetManager().isChanged());
    EXPECT_EQ (processor.getPresetTag(), "torvanis_ravlok");

    // The tag is compared ignoring case, and the tree keeps its own type.
    xml->setTagName ("TORVANIS_RAVLOK");
    const auto upper = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (upper.getData(), (int) upper.getSize());
    // A state that is taken clears the refusal left by the one before it.
    EXPECT_EQ (processor.getLastStateRefusal(), "");
    EXPECT_FLOAT_EQ (value (id::paramMix), 37.0f);
    EXPECT_EQ (processor.getPresetTag(), "torvanis_ravlok");
}

TEST_F (StateDocument, HostileBlobsChangeNothing)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    TestSignals::setParameter (tree, id::paramHeat, 12.0f);
    // The saved block covers more than the parameters, so a change to the paths, the view or the
    // mode shows up as well.
    const auto before = save();
    const auto valuesBefore = parameterValues (processor);

    const auto good = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine());
    auto withValue = [&good] (const juce::String& replacement)
    { return good.replace ("id=\"paramMix\" value=\"37.0\"", "id=\"paramMix\" value=\"" + replacement + "\""); };
    // The replacement depends on the exact order and spelling of the attributes. If it found
    // nothing, the value cases below would all be testing the good document.
    ASSERT_NE (withValue ("1"), good);

    // Two hundred thousand elements are opened and none is closed. A reader that called itself
    // once per level would run out of stack here.
    std::string deepText = "<torvanis_ravlok>";
    for (int i = 0; i < 200000; ++i)
        deepText += "<a>";

    // The quoted value contains "/>". A scan that looked for those characters without minding the
    // quotes would take each open element for a closed one and miss the nesting.
    std::string manyNestedText = "<torvanis_ravlok>";
    for (int i = 0; i < 300; ++i)
        manyNestedText += "<a x=\"/>\">";

    const auto deep = juce::String (deepText);
    const auto manyNested = juce::String (manyNestedText);

    // The entity refers to itself twice, so expanding it would double the text without end.
    const juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY a \"&a;&a;\">]>"
                                "<torvanis_ravlok><PARAM id=\"paramMix\" value=\"&a;\"/></torvanis_ravlok>";

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("empty", juce::MemoryBlock());
    // The length field promises five bytes and none follow. The size is passed along because the
    // literal holds zero bytes, where a C string would end.
    cases.emplace_back ("header only", juce::MemoryBlock ("VC2!\x05\0\0\0", 8));
    cases.emplace_back ("wrong magic", [&]
                        { auto b = envelope (good); static_cast<char*> (b.getData())[0] = 'X'; return b; }());
    cases.emplace_back ("zero length", envelope (good, 0));
    // As a signed number this is the lowest int, and the all-ones length is -1. Both are refused,
    // unlike a positive length beyond the data, which is cut to what is there.
    cases.emplace_back ("negative length", envelope (good, 0x80000000u));
    cases.emplace_back ("all ones length", envelope (good, 0xffffffffu));
    // The length field still states the full text, so the text is read to the end of the data and
    // breaks off in the middle.
    cases.emplace_back ("half the document", [&]
                        { auto b = envelope (good); b.setSize (b.getSize() / 2); return b; }());
    cases.emplace_back ("deep nesting", envelope (deep));
    cases.emplace_back ("many elements with children", envelope (manyNested));
    cases.emplace_back ("entity expansion", envelope (laughs));
    cases.emplace_back ("nan value", envelope (withValue ("nan")));
    // 1e999 is beyond the range of a double and would turn into infinity.
    cases.emplace_back ("infinite value", envelope (withValue ("1e999")));
    cases.emplace_back ("text value", envelope (withValue ("loud")));
    cases.emplace_back ("empty value", envelope (withValue ("")));
    // The name is replaced in the closing tag too, so the document stays well-formed and is
    // refused for its root tag.
    cases.emplace_back ("other product", envelope (good.replace ("torvanis_ravlok", "other_product")));

    {
        auto b = envelope (good);
        // Byte 40 is byte 32 of the text, after the eight-byte header. The XML declaration is 38
        // bytes long, so no value is touched.
        static_cast<char*> (b.getData())[40] = (char) 0xc3; // a lead byte followed by ASCII
        cases.emplace_back ("invalid utf-8 inside the XML declaration", b);
    }
    {
        auto b = envelope (good);
        // The length field was written before this byte was appended, so the byte lies outside the
        // stated text.
        b.append ("\xf0", 1); // a lead byte at the very end of the host's data
        static_cast<char*> (b.getData())[20] = (char) 0xff;
        cases.emplace_back ("invalid utf-8 inside the XML declaration, and after the text", b);
    }

    // The cases share one processor, so a blob that changed something would also make the cases
    // after it fail.
    for (const auto& [name, blob] : cases)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // Bytes that are not UTF-8 are read leniently: that state is taken.
        if (name.rfind ("invalid utf-8", 0) != 0)
        {
            EXPECT_NE (processor.getLastStateRefusal(), "") << name;
        }

        // This holds for the lenient cases as well: their documents carry the values that the
        // processor already has.
        EXPECT_EQ (parameterValues (processor), valuesBefore) << name;
        EXPECT_EQ (save(), before) << name;
    }
}

TEST_F (StateDocument, PathsFromAStateOnlyLoadFilesOfTheirKind)
{
    // The file holds a mapping, so an empty list below means that it was not loaded, not that
    // there was nothing in it.
    const auto notMappings = folder.write ("elsewhere/mappings.txt", "<midi><mappings><mapping type=\"1\" signal=\"1\" "
                                                                     "data1=\"paramMix\" number=\"7\" custom_value=\"1\"/></mappings></midi>");
    auto xml = stateXml (processor);
    additionalOf (*xml)->setAttribute ("last_midi_mappings_file", notMappings.getFullPathName());
    // This path has the usual ending but is relative, so it names no definite file.
    additionalOf (*xml)->setAttribute ("last_live_set_file", "relative/Default.qlxliveset");

    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_TRUE (processor.getMidiMappings().getMappings().empty());
    // A path that was turned down is not remembered either, so neither a later save nor the next
    // state can refer to it.
    EXPECT_TRUE (processor.getMidiMappings().getLastFile().isEmpty());
    EXPECT_TRUE (processor.getLiveModel().getLastFile().isEmpty());
}

TEST_F (StateDocument, MappingsNamedByAStateAreLoadedButNeverWrittenBack)
{
    const auto outside = folder.write ("elsewhere/Mine.qlxmidi", "<midi product=\"Torvanis Ravlok\"><mappings><mapping type=\"1\" "
                                                                 "signal=\"1\" data1=\"paramMix\" number=\"7\" custom_value=\"1\"/>"
                                                                 "</mappings></midi>");
    const auto original = outside.loadFileAsString();

    auto xml = stateXml (processor);
    additionalOf (*xml)->setAttribute ("last_midi_mappings_file", outside.getFullPathName());
    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    auto& mappings = processor.getMidiMappings();
    // The file must really have been loaded; otherwise finding it unchanged at the end would prove
    // nothing.
    ASSERT_EQ (mappings.getMappings().size(), 1u);
    EXPECT_EQ (mappings.getLastFile(), outside.getFullPathName());

    // The new mapping gives the save something to write that would show in the outside file if it
    // went there.
    mappings.addMapping ({ 1, 1, "paramHeat", -1, 8 });
    mappings.save();

    EXPECT_EQ (outside.loadFileAsString(), original);
    EXPECT_TRUE (mappings.getDefaultFile().existsAsFile());

    // The next state names the file that was written, not the one left alone.
    EXPECT_EQ (mappings.getLastFile(), mappings.getDefaultFile().getFullPathName());
    EXPECT_EQ (additionalOf (*stateXml (processor))->getStringAttribute ("last_midi_mappings_file"),
               mappings.getDefaultFile().getFullPathName());
}

TEST_F (StateDocument, LiveSetNamedByAStateIsLoadedButNeverWrittenBack)
{
    auto& live = processor.getLiveModel();
    const auto outside = folder.get().getChildFile ("elsewhere/Theirs.qlxliveset");
    // The model writes this file itself, so it is a Live set that it can read. Saving to a chosen
    // file is allowed; the rule tested here is about a file that a state has named.
    ASSERT_TRUE (live.saveToFile (outside));
    const auto original = outside.loadFileAsString();

    auto xml = stateXml (processor);
    additionalOf (*xml)->setAttribute ("last_live_set_file", outside.getFullPathName());
    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    // Shows that the outside file was taken, so the save that follows has a reason to aim at it.
    ASSERT_EQ (live.getLastFile(), outside.getFullPathName());

    // Nothing was edited in between, yet the save still writes the default file and moves the
    // remembered path there.
    live.save();

    EXPECT_EQ (outside.loadFileAsString(), original);
    EXPECT_TRUE (live.getDefaultFile().existsAsFile());
    EXPECT_EQ (live.getLastFile(), live.getDefaultFile().getFullPathName());
    EXPECT_EQ (additionalOf (*stateXml (processor))->getStringAttribute ("last_live_set_file"), live.getDefaultFile().getFullPathName());
}

TEST_F (StateDocument, RepeatedElementsRestoreTheSameWayTwiceAndRepeatedAttributesAreRefused)
{
    // Found by fuzzing: a repeated "value" attribute on a repeated element made
    // the restored value and the saved one differ. A repeated attribute is not
    // well-formed XML, so such a document is refused; repeated elements are
    // allowed and the last one of an id wins.
    const auto good = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine());
    const auto before = parameterValues (processor);

    // Inserted as text, because an XmlElement cannot hold the same attribute twice. The added Mix
    // element is valid, so Mix staying put shows that the document was refused as a whole.
    const auto repeatedAttribute = envelope (good.replace ("</torvanis_ravlok>", "<PARAM id=\"paramBoostBypass\" value=\"0\" value=\"1\"/>"
                                                                                 "<PARAM id=\"paramMix\" value=\"25\"/></torvanis_ravlok>"));
    processor.setStateInformation (repeatedAttribute.getData(), (int) repeatedAttribute.getSize());
    EXPECT_EQ (parameterValues (processor), before);

    const auto repeatedElement = envelope (good.replace ("</torvanis_ravlok>", "<PARAM id=\"paramBoostBypass\" value=\"0\"/>"
                                                                               "<PARAM id=\"paramMix\" value=\"25\"/></torvanis_ravlok>"));
    processor.setStateInformation (repeatedElement.getData(), (int) repeatedElement.getSize());
    EXPECT_FLOAT_EQ (value (id::paramBoostBypass), 0.0f);
    EXPECT_FLOAT_EQ (value (id::paramMix), 25.0f);

    // The saved document must give a second instance the winning values, whatever it keeps of the
    // repeated elements.
    const auto saved = save();
    TorvanisRavlokAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (parameterValues (restored), parameterValues (processor));
}

TEST_F (StateDocument, StateCrowdedWithUnknownContentReadsBackAfterItsOwnSave)
{
    // Found by fuzzing: a document just within the reader's limits was
    // taken, and the save then added its own keys and elements beyond them,
    // so the state written into the host's project could not be read back.
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    // This template holds Mix 37 and input mode 3. The processor is then moved to 90 and 1, so the
    // restored values stand out.
    processor.setInputMode (3);
    const auto good = stateXml (processor);
    TestSignals::setParameter (tree, id::paramMix, 90.0f);
    processor.setInputMode (1);

    // The callers pass the limit less the attributes already present, which fills the element
    // exactly. With a limit of 10 and 4 present, 6 would be added.
    const auto withUnknownAttributes = [] (juce::XmlElement& element, int count)
    {
        for (int i = 0; i < count; ++i)
            element.setAttribute ("unknown" + juce::String (i), i);
    };

    // As many attributes as the reader takes: the save adds its keys.
    auto crowdedKeys = std::make_unique<juce::XmlElement> (*good);
    auto* additional = additionalOf (*crowdedKeys);
    withUnknownAttributes (*additional, juce::QLXSafeXml::maxAttributesPerElement - additional->getNumAttributes());

    // A parameter's element without its value: the tree adds it.
    auto crowdedParameter = std::make_unique<juce::XmlElement> (*good);
    auto* mix = crowdedParameter->getChildByAttribute ("id", id::paramMix);
    mix->removeAttribute ("value");
    withUnknownAttributes (*mix, juce::QLXSafeXml::maxAttributesPerElement - mix->getNumAttributes());

    // Unknown elements in place of the parameters' own: the tree adds one per parameter.
    auto crowdedElements = std::make_unique<juce::XmlElement> (good->getTagName());
    // A full copy is made because addChildElement takes ownership, while the original stays in the
    // template.
    crowdedElements->addChildElement (new juce::XmlElement (*additionalOf (*good)));

    // Stops at maxElements - 1 children. Together with the root that is maxElements, the most the
    // reader takes.
    while (crowdedElements->getNumChildElements() < juce::QLXSafeXml::maxElements - 1)
        crowdedElements->createNewChildElement ("PARAM")->setAttribute ("id", "unknown");

    const struct
    {
        const char* what;
        // Held by reference, so the three documents must outlive the table; they do, as locals
        // declared before it.
        const juce::XmlElement& xml;
        // 100 is the default of Mix and applies where the document has no value for it. The first
        // document still has its 37.
        float mixAfter;
    } cases[] = {
        { "additional data with every attribute the reader takes", *crowdedKeys, 37.0f },
        { "a parameter without its value and with every other attribute", *crowdedParameter, 100.0f },
        { "unknown elements up to the reader's limit", *crowdedElements, 100.0f },
    };

    for (const auto& c : cases)
    {
        const auto blob = envelope (c.xml.toString (juce::XmlElement::TextFormat().singleLine()));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // Checked first, because a refused document would leave the old values in place, and the
        // round trip below could then pass without testing anything.
        ASSERT_EQ (processor.getLastStateRefusal(), "") << c.what;
        EXPECT_FLOAT_EQ (value (id::paramMix), c.mixAfter) << c.what;

        const auto saved = save();
        TorvanisRavlokAudioProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored.getLastStateRefusal(), "") << c.what;
        EXPECT_EQ (parameterValues (restored), parameterValues (processor)) << c.what;
        // The input mode is stored in the additional data, so a 3 shows that the crowded document
        // did not cost the save its own keys.
        EXPECT_EQ (restored.getInputMode(), 3) << c.what;
    }

    // A state within the limits keeps what it does not know, for newer builds.
    auto roomy = std::make_unique<juce::XmlElement> (*good);
    // Adds unknown0 to unknown3; the last of them is looked up below.
    withUnknownAttributes (*additionalOf (*roomy), 4);
    const auto blob = envelope (roomy->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (additionalOf (*stateXml (processor))->getStringAttribute ("unknown3"), "3");
}

TEST_F (StateDocument, DocumentsThatHungTheXmlReaderAreRefusedAtOnce)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    const auto before = save();
    const auto good = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine());

    for (const auto& text : { juce::String ("<torvanis_ravlok><?"
                                            "?>e</torvanis_ravlok>"),
                              juce::String ("<v><?"
                                            "?>e"),
                              good.replace ("</torvanis_ravlok>", "<?"
                                                                  "?>e</torvanis_ravlok>") })
    {
        const auto blob = envelope (text);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (save(), before) << text;
    }
}

TEST_F (StateDocument, DocumentsAtTheSizeLimitRestoreOrAreRefusedWhole)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    const auto good = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine());
    const auto before = parameterValues (processor);
    const auto limit = juce::QLXSafeXml::maxTextBytes;

    // Extra elements, each as long as the element limit allows, filling the
    // text up to the size limit; the parameters' own elements stay valid.
    const auto padded = [&] (int numExtra, const std::function<std::string (int, size_t)>& extra)
    {
        // Cuts off the closing tag so that the extra elements go inside the root. The Mix element
        // added at the end comes after the original 37 and, as the last of its id, should win with
        // 55.
        std::string text = good.upToLastOccurrenceOf ("</torvanis_ravlok>", false, false).toStdString();
        // The 80 bytes are kept for the text added after the loop, which takes 51. The room is
        // then divided with rounding down, so the pieces cannot exceed it together.
        const auto room = limit - text.size() - 80;

        for (int i = 0; i < numExtra; ++i)
            text += extra (i, room / (size_t) numExtra);

        text += "<PARAM id=\"paramMix\" value=\"55\"/></torvanis_ravlok>";
        return text;
    };

    const auto longValue = [] (int i, size_t bytes)
    {
        const auto start = "<PARAM id=\"pad" + std::to_string (i) + "\" text=\"";
        // The 3 stands for the closing quote, slash and bracket, so the element is exactly bytes
        // long. bytes must be larger than the start and these three, or the unsigned subtraction
        // wraps round.
        return start + std::string (bytes - start.size() - 3, 'x') + "\"/>";
    };
    const auto manyAttributes = [] (int, size_t bytes)
    {
        std::string element = "<PARAM";

        // Sixteen bytes leave room for one more attribute and the end of the element: five for the
        // space, the a, the equals sign and the quotes, up to nine for the digits and two for
        // "/>".
        for (int a = 0; element.size() + 16 < bytes; ++a)
            element += " a" + std::to_string (a) + "=\"\"";

        return element + "/>";
    };
    const auto manyElements = [] (int, size_t bytes)
    {
        std::string elements;

        // <PARAM/> is eight bytes long, so the loop ends before another one could pass the given
        // size.
        while (elements.size() + 8 < bytes)
            elements += "<PARAM/>";

        return elements;
    };

    // What the element limit leaves after a normal state. The 8 covers the root, the additional
    // data and the second Mix element, with a few to spare.
    const int roomForElements = juce::QLXSafeXml::maxElements - processor.getParameters().size() - 8;

    const struct
    {
        const char* what;
        std::string text;
        // All three texts fit the size limit. The last two are refused for too many attributes or
        // elements, so no limit may stand in for another.
        bool restores;
    } cases[] = {
        { "the most elements, each with a long value", padded (roomForElements, longValue), true },
        { "one element with every attribute it can hold", padded (1, manyAttributes), false },
        { "elements beyond number", padded (1, manyElements), false },
    };

    for (const auto& c : cases)
    {
        ASSERT_LE (c.text.size(), limit) << c.what;
        // The text must also come close to the limit, or the case would not test it. Rounding and
        // the bytes held back leave a small gap.
        ASSERT_GT (c.text.size(), limit - 64 * 1024) << c.what;

        const auto blob = envelope (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        if (c.restores)
        {
            EXPECT_FLOAT_EQ (value (id::paramMix), 55.0f) << c.what;

            // The save adds its keys beyond the size limit; what it writes
            // must still read back.
            const auto saved = save();
            TorvanisRavlokAudioProcessor restored;
            restored.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (restored.getLastStateRefusal(), "") << c.what;
            EXPECT_EQ (parameterValues (restored), parameterValues (processor)) << c.what;

            // Puts Mix back to 37, so the comparison with the starting values also holds after a
            // case that restored.
            TestSignals::setParameter (tree, id::paramMix, 37.0f);
        }

        EXPECT_EQ (parameterValues (processor), before) << c.what;
    }
}

TEST_F (StateDocument, ByteOrderMarkAndLatin1BytesAreReadLeniently)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    auto xml = stateXml (processor);
    TestSignals::setParameter (tree, id::paramMix, 90.0f);

    // An older tool wrote the path in Latin-1: "J\xe9r\xf4me" is not UTF-8.
    auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const std::string latin1Path = "/Users/J\xe9r\xf4me/Presets/Caf\xe9.torvanis";
    const std::string additional = "<PARAM id=\"additional_data\"";
    // The key must be absent before it is inserted, as a second preset_path on the element would
    // get the document refused.
    ASSERT_EQ (text.find ("preset_path"), std::string::npos);
    text.insert (text.find (additional) + additional.size(), " preset_path=\"" + latin1Path + "\"");
    // A UTF-8 byte order mark, placed before the XML declaration. It counts towards the stated
    // length, so the reader has to skip it.
    text = "\xef\xbb\xbf" + text;

    // Written from raw bytes, because envelope takes a juce::String, which holds text and would
    // not carry the single Latin-1 bytes as they are.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    processor.setStateInformation (out.getData(), (int) out.getDataSize());

    EXPECT_FLOAT_EQ (value (id::paramMix), 37.0f);
    // Each Latin-1 byte is the code point of its character: e9 is U+00E9, which is c3 a9 in UTF-8,
    // and f4 becomes c3 b4.
    EXPECT_EQ (processor.getCurrentPresetPath(), juce::String::fromUTF8 ("/Users/J\xc3\xa9r\xc3\xb4me/Presets/Caf\xc3\xa9.torvanis"));
}

TEST_F (StateDocument, LengthFieldExactlyAtAndOneByteAroundTheText)
{
    TestSignals::setParameter (tree, id::paramMix, 37.0f);
    const auto text = stateXml (processor)->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const auto n = (juce::uint32) text.size();

    // The text is the same in each case; the stated length and the bytes behind the text vary.
    const auto blob = [&text] (juce::uint32 lengthField, const std::string& after)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) lengthField);
        out.write (text.data(), text.size());
        out.write (after.data(), after.size());
        return out.getMemoryBlock();
    };

    // Bytes after the stated length do not matter. A zero within it ends the text, but a stray x
    // within it stands after the root element, which is not well-formed. One byte too few cuts off
    // the end of the document, and one too many at the end of the data is ignored.
    const struct
    {
        const char* what;
        juce::MemoryBlock data;
        bool restores;
    } cases[] = {
        { "as written: the text and its zero byte", blob (n, std::string (1, '\0')), true },
        { "length equal to the text, no closing zero", blob (n, {}), true },
        { "a stray byte after the declared text", blob (n, "x"), true },
        { "a stray byte and the zero after the declared text", blob (n, std::string ("x\0", 2)), true },
        { "length one beyond the text, reaching the zero", blob (n + 1, std::string (1, '\0')), true },
        { "length one beyond the text, reaching a stray byte", blob (n + 1, "x"), false },
        { "length one beyond the data's end", blob (n + 1, {}), true },
        { "length one short of the text", blob (n - 1, std::string (1, '\0')), false },
    };

    for (const auto& c : cases)
    {
        // Reset for each case, or a 37 left by the one before would pass for a restore.
        TestSignals::setParameter (tree, id::paramMix, 90.0f);
        processor.setStateInformation (c.data.getData(), (int) c.data.getSize());
        EXPECT_FLOAT_EQ (value (id::paramMix), c.restores ? 37.0f : 90.0f) << c.what;
    }
}

TEST_F (StateDocument, HighQualityTravelsWithTheStateAndSwitchesTheChain)
{
    for (const bool on : { true, false })
    {
        SCOPED_TRACE (on ? "on" : "off");
        processor.setHighQuality (on);
        const auto saved = save();
        EXPECT_EQ (additionalOf (*stateXml (processor))->getStringAttribute ("high_quality"), on ? "1" : "0");

        // The restoring instance starts in the other mode, so a skipped key shows.
        TorvanisRavlokAudioProcessor restored;
        restored.setHighQuality (! on);
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored.isHighQuality(), on);
        // The chain is asked as well as the processor, because a mode that did not reach the chain
        // would leave the sound as it was.
        EXPECT_EQ (restored.getChain().isHighQuality(), on);

        juce::MemoryBlock resaved;
        restored.getStateInformation (resaved);
        EXPECT_EQ (resaved, saved);
    }
}

TEST_F (StateDocument, StateWithoutTheHighQualityKeyRestoresStandardAndLeavesOtherKeysAlone)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.setHighQuality (true);

    // As an older build wrote it, and with a key from some newer build.
    auto xml = stateXml (processor);
    // The processor is in high quality when it gets this document, so a missing key has to mean
    // off and not "leave it as it is".
    additionalOf (*xml)->removeAttribute ("high_quality");
    additionalOf (*xml)->setAttribute ("some_later_key", "kept");
    const auto blob = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (processor.isHighQuality());
    EXPECT_FALSE (processor.getChain().isHighQuality());
    EXPECT_EQ (processor.getLatencySamples(), processor.computeLatencySamples()) << "the restored mode's latency is reported";

    const auto resaved = stateXml (processor);
    // The next save writes the key again, now with the mode that took effect.
    EXPECT_EQ (additionalOf (*resaved)->getStringAttribute ("high_quality"), "0");
    EXPECT_EQ (additionalOf (*resaved)->getStringAttribute ("some_later_key"), "kept");

    // "1" and "true" switch the mode on. The empty text and an unknown word count as off and do
    // not get the state refused.
    const struct
    {
        const char* text;
        bool on;
    } values[] = { { "1", true }, { "true", true }, { "0", false }, { "false", false }, { "", false }, { "maybe", false } };

    for (const auto& v : values)
    {
        // Starts from the opposite of the expected mode, so a value that was ignored would fail.
        processor.setHighQuality (! v.on);
        additionalOf (*xml)->setAttribute ("high_quality", v.text);
        const auto withValue = envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
        processor.setStateInformation (withValue.getData(), (int) withValue.getSize());
        EXPECT_EQ (processor.isHighQuality(), v.on) << v.text;
    }
}

TEST_F (StateDocument, SwitchingHighQualityReportsTheLatencyAtOnce)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    // The last round leaves the mode on, which the preset check at the end depends on.
    for (const bool on : { true, false, true })
    {
        processor.setHighQuality (on);
        EXPECT_EQ (processor.getChain().isHighQuality(), on);
        // Compares what the host is told with what the current mode needs. The two have to agree
        // without another prepareToPlay.
        EXPECT_EQ (processor.getLatencySamples(), processor.computeLatencySamples()) << on;
    }

    // A preset carries sound, not the instance's mode.
    const auto preset = writePreset ("Any");
    processor.loadPresetFile (preset.getFullPathName(), false);
    EXPECT_TRUE (processor.isHighQuality());
}

TEST_F (StateDocument, StatesWithPathsNoFileSystemTakesRestoreSaveAndRestoreAgain)
{
    // Found from outside: a path of a megabyte was kept as it came, and the
    // save wrote each of its characters escaped (up to eight times its size),
    // beyond what a second instance reads: every value was lost when the host
    // reloaded the project.
    setEveryParameterAwayFromDefault (processor);
    const auto good = stateXml (processor);

    // Copies the good state for each call, so a case differs from it in a single key.
    const auto withKey = [&good] (const char* key, const juce::String& value)
    {
        auto xml = std::make_unique<juce::XmlElement> (*good);
        additionalOf (*xml)->setAttribute (key, value);
        return envelope (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    };

    // Built in one piece: a String grown a character at a time copies itself
    // on every step, which alone takes minutes where the allocator cannot grow
    // the block in place.
    std::string controlUtf8;
    // The values run from 1 to 8. They leave out zero, which would end the string, and stop before
    // tab, which XML allows.
    for (int i = 0; i < 1050000; ++i)
        controlUtf8.push_back ((char) (1 + i % 8));
    const auto controlBytes = juce::String::fromUTF8 (controlUtf8.data(), (int) controlUtf8.size());

    juce::MemoryOutputStream latin1Text;

    for (int i = 0; i < 1400000; ++i)
        latin1Text.writeByte ((char) (0xe0 + i % 16));

    // Raw Latin-1 bytes go into the envelope as they are, not as UTF-8.
    auto latin1Blob = [&good, &latin1Text]
    {
        auto text = good->toString (juce::XmlElement::TextFormat().singleLine());
        // The new attribute goes right behind the id, inside the additional data's element.
        const auto cut = text.indexOf ("id=\"additional_data\"") + (int) strlen ("id=\"additional_data\"");
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        const auto head = text.substring (0, cut) + " preset_path=\"";
        const auto tail = "\"" + text.substring (cut);
        // The length is the sum of the three parts in bytes. Writing a String to the stream adds
        // no closing zero, so the parts come out exactly as counted.
        out.writeInt ((int) (head.getNumBytesAsUTF8() + latin1Text.getDataSize() + tail.getNumBytesAsUTF8()));
        out << head;
        out.write (latin1Text.getData(), latin1Text.getDataSize());
        out << tail;
        return out.getMemoryBlock();
    }();

    const struct
    {
        const char* what;
        juce::MemoryBlock blob;
        // The key that the repair list has to name, or null where no repair is expected by name.
        // JUCE's value trees take an attribute starting with "base64:" as binary data stored under
        // the rest of its name, so the last case reaches preset_path by another way.
        const char* droppedKey;
    } cases[] = {
        { "a preset path of a megabyte of control bytes", withKey ("preset_path", controlBytes), "preset_path" },
        { "a preset path of 1.4 MB of Latin-1 bytes", latin1Blob, "preset_path" },
        { "a Live-set path of a megabyte", withKey ("last_live_set_file", "/" + juce::String::repeatedString ("a/", 500000)),
          "last_live_set_file" },
        { "a mappings path of a megabyte", withKey ("last_midi_mappings_file", "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 600000)),
          "last_midi_mappings_file" },
        { "a base64 preset path", withKey ("base64:preset_path", "6300000."), nullptr },
    };

    for (const auto& c : cases)
    {
        // A new instance for each case, so a path or a repair from one cannot turn up in the next.
        TorvanisRavlokAudioProcessor first;
        first.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        ASSERT_EQ (first.getLastStateRefusal(), "") << c.what;
        EXPECT_EQ (parameterValues (first), parameterValues (processor)) << c.what;

        if (c.droppedKey != nullptr)
        {
            EXPECT_TRUE (first.getLastStateRepairs().joinIntoString ("\n").startsWith (juce::String (c.droppedKey) + " was dropped"))
                << c.what;
            // Empty for the Live-set and mappings cases too, because the state they start from
            // names no preset.
            EXPECT_EQ (first.getCurrentPresetPath(), "") << c.what;
        }

        juce::MemoryBlock saved;
        first.getStateInformation (saved);
        // Each of the long paths is far above 64 KB, so none of them can have gone into the save.
        EXPECT_LT (saved.getSize(), (size_t) 64 * 1024) << c.what;

        TorvanisRavlokAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (second.getLastStateRefusal(), "") << c.what;
        EXPECT_EQ (parameterValues (second), parameterValues (processor)) << c.what;
        EXPECT_EQ (parameterValues (second).size(), 38u) << c.what;
    }

    // The longest path a file system takes is kept as it is.
    const auto longest = "/" + juce::String::repeatedString ("p", juce::QLXAudioProcessorBase::maxPathBytes - 1);
    // The slash and the letters make exactly maxPathBytes, as each is one byte in UTF-8. That
    // length is still kept, and the repair list stays empty.
    const auto blob = withKey ("preset_path", longest);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor.getCurrentPresetPath(), longest);
    EXPECT_TRUE (processor.getLastStateRepairs().isEmpty());
}
