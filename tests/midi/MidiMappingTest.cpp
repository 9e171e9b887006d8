/*
 * Sends single MIDI messages through the processor and checks the bindings they create and the
 * actions they cause. Handling has two stages: handleMidiEvents sets parameters and moves between
 * groups at once, while learnt bindings, scene triggers and preset loads wait until
 * handlePendingMidiRequests runs. The tests call both on one thread, so they can look at the state
 * between the stages. The remaining tests cover the mapping file: round trip, rejected files and
 * odd numbers.
 */
#include "core/ParameterIds.h"
#include "core/QLXSafeXml.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using juce::QLXMidiMapping;

namespace
{
namespace id = ParameterIds;

// Each test gets a fresh processor with no bindings. The two references are bound to parts of it,
// so processor has to be declared before them.
struct MidiMapping : ::testing::Test
{
    TempFolder folder;
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    juce::QLXMidiMappingsModel& mappings = processor.getMidiMappings();

    // Runs only the immediate stage. A test that expects a learnt binding, a scene or a preset
    // must call handlePendingMidiRequests afterwards.
    void send (const juce::MidiMessage& message)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent (message, 0);
        processor.handleMidiEvents (buffer);
    }

    void controller (int number, int value) { send (juce::MidiMessage::controllerEvent (1, number, value)); }
    // A velocity of 0 makes this a note-off by MIDI convention, which the learning test relies on.
    void note (int number, int velocity) { send (juce::MidiMessage::noteOn (1, number, (juce::uint8) velocity)); }
    void program (int number) { send (juce::MidiMessage::programChange (1, number)); }

    // Mapping fields come in the order type, signal, data1, custom value, number. Signal 0 and
    // number -1 are placeholders that the incoming message replaces; a custom value of -1 lets the
    // message's own value through.
    void learn (int type, const juce::String& data1, int customValue = -1)
    {
        processor.armMidiLearn ({ type, 0, data1, customValue, -1 });
    }

    // Gives the 0 to 1 value, whereas getRawParameterValue gives the value in the parameter's own
    // range. The id must exist, as the pointer is not checked.
    float normalised (const juce::String& parameterId) { return tree.getParameter (parameterId)->getValue(); }
};
} // namespace

TEST_F (MidiMapping, LearningAControllerBindsItAndItsValuesDriveTheParameter)
{
    learn (QLXMidiMapping::typeParameter, id::paramMix);
    ASSERT_TRUE (processor.isMidiLearnArmed());

    controller (7, 100);
    // Learning disarms as soon as the message arrives, but the binding is added only by the
    // pending call below.
    EXPECT_FALSE (processor.isMidiLearnArmed());
    processor.handlePendingMidiRequests();

    ASSERT_EQ (mappings.getMappings().size(), 1u);
    EXPECT_EQ (mappings.getMappings()[0], (QLXMidiMapping { 1, 1, "paramMix", -1, 7 }));
    // Value 100 would have moved the parameter to about 0.79, so a reading of 1.0 shows that the
    // message was used up by learning.
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 1.0f) << "the learning message itself sets nothing";

    // Full scale is 126, not 127, which puts the middle exactly on a step: 63 / 126 = 0.5 and 126
    // / 126 = 1.
    controller (7, 63);
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 0.5f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramMix)->load(), 50.0f);

    controller (7, 126);
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 1.0f);
    controller (7, 0);
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 0.0f);

    // Another controller number, or a note with that number, is not bound.
    controller (8, 63);
    note (7, 63);
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 0.0f);
}

TEST_F (MidiMapping, TheBindingAddedLastWins)
{
    // Both bindings answer to controller 20. Only the later one may act, so heat stays at 0 while
    // body follows.
    mappings.addMapping ({ 1, 1, id::paramHeat, -1, 20 });
    mappings.addMapping ({ 1, 1, id::paramBody, -1, 20 });

    controller (20, 63);
    EXPECT_FLOAT_EQ (normalised (id::paramBody), 0.5f);
    EXPECT_FLOAT_EQ (normalised (id::paramHeat), 0.0f);
}

TEST_F (MidiMapping, NoteOnWithVelocityZeroNeverCompletesLearning)
{
    learn (QLXMidiMapping::typeParameter, id::paramHeat);
    // Neither form of note-off may complete learning, or releasing a key that was already held
    // would bind it.
    note (60, 0);
    send (juce::MidiMessage::noteOff (1, 60));
    processor.handlePendingMidiRequests();
    EXPECT_TRUE (processor.isMidiLearnArmed());
    EXPECT_TRUE (mappings.getMappings().empty());

    note (60, 90);
    processor.handlePendingMidiRequests();
    EXPECT_FALSE (processor.isMidiLearnArmed());
    ASSERT_EQ (mappings.getMappings().size(), 1u);
    // Signal 3 stands for a note, and the number is the note number; the velocity of 90 is not
    // stored.
    EXPECT_EQ (mappings.getMappings()[0], (QLXMidiMapping { 1, 3, id::paramHeat, -1, 60 }));
}

TEST_F (MidiMapping, ProgramChangeOnlyLearnsLiveCommands)
{
    learn (QLXMidiMapping::typeParameter, id::paramHeat);
    // A program change has a number but no value that could drive a parameter, so it is passed
    // over and learning stays armed.
    program (5);
    processor.handlePendingMidiRequests();
    EXPECT_TRUE (processor.isMidiLearnArmed());
    EXPECT_TRUE (mappings.getMappings().empty());

    // Completes the learning armed at the start of the test; the ignored program change has not
    // used it up.
    controller (3, 10);
    processor.handlePendingMidiRequests();
    ASSERT_EQ (mappings.getMappings().size(), 1u);
    EXPECT_EQ (mappings.getMappings()[0].signal, QLXMidiMapping::signalControlChange);

    learn (QLXMidiMapping::typeLiveCommand, "liveNextGroup");
    program (5);
    processor.handlePendingMidiRequests();
    EXPECT_FALSE (processor.isMidiLearnArmed());
    ASSERT_EQ (mappings.getMappings().size(), 2u);
    EXPECT_EQ (mappings.getMappings()[1], (QLXMidiMapping { 2, 2, "liveNextGroup", -1, 5 }));

    // The group is 1 and not 2 because the first program 5 only taught the binding, and this
    // second one runs it.
    program (5);
    EXPECT_EQ (processor.getLiveModel().getSelectedGroup(), 1);
}

TEST_F (MidiMapping, CancelledLearningDropsASignalAlreadyOnItsWay)
{
    learn (QLXMidiMapping::typeParameter, id::paramHeat);
    // The signal is captured here but not yet turned into a binding, which leaves a gap for the
    // cancel to fall into.
    controller (9, 1);
    processor.cancelMidiLearn();
    learn (QLXMidiMapping::typeParameter, id::paramBody);
    // Controller 9 must be bound neither to heat, which was cancelled, nor to body, which was
    // armed after it arrived. Body goes on waiting for a signal of its own.
    processor.handlePendingMidiRequests();

    EXPECT_TRUE (mappings.getMappings().empty());
    EXPECT_TRUE (processor.isMidiLearnArmed());
}

TEST_F (MidiMapping, CustomValueSetsFixedEndsWhateverTheVelocity)
{
    // A custom value of 1 sends the parameter to its top end and 0 to its bottom end, in place of
    // the value in the message.
    mappings.addMapping ({ 1, 3, id::paramClip, 1, 36 });
    mappings.addMapping ({ 1, 3, id::paramHeat, 0, 37 });
    mappings.addMapping ({ 1, 3, id::paramPunchBypass, 0, 38 });
    // Moved away from 0 so that the drop caused by note 37 can be seen.
    TestSignals::setParameter (tree, id::paramHeat, 50.0f);

    for (const auto velocity : { 1, 64, 127 })
    {
        // Set back on each round, so every velocity has to move the parameter to 100 by itself.
        TestSignals::setParameter (tree, id::paramClip, 10.0f);
        note (36, velocity);
        EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramClip)->load(), 100.0f) << velocity;
    }

    note (37, 127);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramHeat)->load(), 0.0f);

    note (38, 127);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramPunchBypass)->load(), 0.0f);
}

TEST_F (MidiMapping, UnknownParameterAndProgramChangeOnParameterBindingDoNothing)
{
    mappings.addMapping ({ 1, 1, "paramDoesNotExist", -1, 1 });
    // With custom value 0 this binding would pull the mix down to 0 if program changes acted on
    // parameters.
    mappings.addMapping ({ 1, 2, id::paramMix, 0, 4 });

    controller (1, 90);
    program (4);
    EXPECT_FLOAT_EQ (normalised (id::paramMix), 1.0f);
}

TEST_F (MidiMapping, GroupNavigationClampsAndRestoresTheSelectedScene)
{
    mappings.addMapping ({ 2, 1, "livePrevGroup", -1, 1 });
    mappings.addMapping ({ 2, 1, "liveNextGroup", -1, 2 });
    auto& live = processor.getLiveModel();

    const auto preset = folder.get().getChildFile ("Scene.torvanis");
    // The trigger below also makes the processor load the file, so it holds a complete preset.
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*processor.createPresetXml(), preset));
    live.setScenePreset (0, 2, preset.getFullPathName());
    live.triggerScene (2);
    ASSERT_EQ (live.getActiveScene(), 2);

    // Group navigation takes effect inside handleMidiEvents, so no pending call is needed before
    // checking.
    controller (1, 127);
    EXPECT_EQ (live.getSelectedGroup(), 0);
    EXPECT_EQ (live.getSelectedScene(), 2);

    controller (2, 127);
    EXPECT_EQ (live.getSelectedGroup(), 1);
    EXPECT_EQ (live.getSelectedScene(), -1);

    controller (1, 127);
    EXPECT_EQ (live.getSelectedGroup(), 0);
    EXPECT_EQ (live.getSelectedScene(), 2);

    for (int i = 0; i < 12; ++i)
        controller (2, 127);

    EXPECT_EQ (live.getSelectedGroup(), 9);
}

TEST_F (MidiMapping, SceneAndPresetBindingsArePostedToTheMessageThread)
{
    auto& live = processor.getLiveModel();
    // Heat is set before each write because the preset records the current value. It then goes to
    // 0, so that 33 and 66 can only come from the files.
    TestSignals::setParameter (tree, id::paramHeat, 33.0f);
    const auto heat33 = folder.get().getChildFile ("Heat33.torvanis");
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*processor.createPresetXml(), heat33));
    TestSignals::setParameter (tree, id::paramHeat, 66.0f);
    const auto heat66 = folder.get().getChildFile ("Heat66.torvanis");
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*processor.createPresetXml(), heat66));
    TestSignals::setParameter (tree, id::paramHeat, 0.0f);

    live.setScenePreset (0, 4, heat33.getFullPathName());
    // For a scene command the custom value is the scene index, here 4. For type 3 below, data1
    // holds the path of the preset.
    mappings.addMapping ({ 2, 3, "liveScene", 4, 60 });
    mappings.addMapping ({ 3, 3, heat66.getFullPathName(), -1, 61 });

    note (60, 100);
    EXPECT_EQ (live.getActiveScene(), -1) << "triggering waits for the message thread";
    processor.handlePendingMidiRequests();
    EXPECT_EQ (live.getActiveScene(), 4);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramHeat)->load(), 33.0f);
    EXPECT_EQ (processor.getCurrentPresetPath(), heat33.getFullPathName());

    note (61, 100);
    processor.handlePendingMidiRequests();
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramHeat)->load(), 66.0f);
    EXPECT_EQ (processor.getPresetManager().getCurrentPresetPath(), heat66.getFullPathName());
    EXPECT_FALSE (processor.getPresetManager().isChanged());
    EXPECT_FALSE (processor.getEditHistory().canUndo()) << "what MIDI calls up is not an edit to undo";

    // A request whose binding list was replaced before the message thread
    // ran is dropped rather than applied to some other binding.
    TestSignals::setParameter (tree, id::paramHeat, 1.0f);
    // Clears the current path, so the preset cannot be passed over as already loaded. Heat staying
    // at 1 then shows that the request itself was dropped.
    processor.getPresetManager().setCurrentPresetPath ({});
    note (61, 100);
    // Adding a binding replaces the list between the note and its handling, which makes the
    // waiting request out of date.
    mappings.addMapping ({ 1, 1, id::paramMix, -1, 1 });
    processor.handlePendingMidiRequests();
    EXPECT_FLOAT_EQ (tree.getRawParameterValue (id::paramHeat)->load(), 1.0f);
}

TEST_F (MidiMapping, ParameterDispatchDoesNotAllocate)
{
    mappings.addMapping ({ 1, 1, id::paramMix, -1, 7 });
    mappings.addMapping ({ 2, 1, "liveNextGroup", -1, 8 });

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 30), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 8, 30), 1);
    // Bound to nothing, so the pass also covers a search that finds no match.
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 9, 30), 2);
    // A first pass outside the count, so that one-time set-up is not charged to the measured one.
    processor.handleMidiEvents (buffer);

    ScopedAllocationCount allocations;
    processor.handleMidiEvents (buffer);
    EXPECT_EQ (allocations.count(), 0u);
}

TEST_F (MidiMapping, FileRoundTripAndLoadingReplacesTheBindings)
{
    mappings.addMapping ({ 1, 1, id::paramMix, -1, 7 });
    mappings.addMapping ({ 2, 2, "liveScene", 3, 12 });
    // The ampersand and quotes must be escaped in XML and come back unchanged.
    mappings.addMapping ({ 3, 3, "/presets/A & \"B\".torvanis", -1, 64 });
    const auto written = mappings.getMappings();

    const auto file = mappings.getDefaultFile();
    EXPECT_TRUE (file.getFullPathName().endsWith ("/MIDI/Default.qlxmidi"));
    mappings.save();
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = juce::QLXSafeXml::parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "midi");
    EXPECT_EQ (xml->getStringAttribute ("product"), "Torvanis Ravlok");
    const auto* first = xml->getChildByName ("mappings")->getFirstChildElement();
    ASSERT_NE (first, nullptr);
    // Checks attribute order as well as names: type comes first and custom_value fifth.
    EXPECT_EQ (first->getAttributeName (0), "type");
    EXPECT_EQ (first->getAttributeName (4), "custom_value");

    // Loading twice (a host may restore a state twice) still holds each binding once.
    TorvanisRavlokAudioProcessor other;
    // Must be gone after loading: unlike a live set, a mapping file replaces the whole list.
    other.getMidiMappings().addMapping ({ 1, 1, id::paramHeat, -1, 99 });
    other.getMidiMappings().loadFromFile (file);
    other.getMidiMappings().loadFromFile (file);
    EXPECT_EQ (other.getMidiMappings().getMappings(), written);
    EXPECT_EQ (other.getMidiMappings().getLastFile(), file.getFullPathName());
}

TEST_F (MidiMapping, BadFilesAreIgnored)
{
    mappings.addMapping ({ 1, 1, id::paramMix, -1, 7 });
    const auto held = mappings.getMappings();

    const auto wrongExtension = folder.write ("m.xml", "<midi><mappings/></midi>");
    const auto broken = folder.write ("broken.qlxmidi", "<midi><mappings><mapping");
    const auto otherRoot = folder.write ("other.qlxmidi", "<live><mappings/></live>");
    // Has the right extension but is a folder, so the name alone must not be enough.
    const auto aFolder = folder.get().getChildFile ("dir.qlxmidi");
    aFolder.createDirectory();

    mappings.loadFromFile (wrongExtension);
    mappings.loadFromFile (aFolder);
    mappings.loadFromFile (folder.get().getChildFile ("missing.qlxmidi"));
    // These three are turned down before the path is recorded as the last file.
    EXPECT_TRUE (mappings.getLastFile().isEmpty());

    mappings.loadFromFile (broken);
    // A file with the right extension that exists is remembered as the last file even when its
    // content cannot be read; the bindings stay as they were.
    EXPECT_EQ (mappings.getLastFile(), broken.getFullPathName());
    mappings.loadFromFile (otherRoot);
    EXPECT_EQ (mappings.getMappings(), held);
}

TEST_F (MidiMapping, MissingAttributesReadAsZeroAndHostileNumbersAreClamped)
{
    // The first entry lacks type, signal, number and custom value, yet it is kept with zeros. In
    // the second, the number is far above the int range and the custom value is one below its
    // minimum, so they become the largest and smallest int and do not wrap.
    const auto file = folder.write ("odd.qlxmidi", "<midi><mappings><mapping data1=\"paramMix\"/>"
                                                   "<mapping type=\"1\" number=\"99999999999999\" custom_value=\"-2147483649\"/>"
                                                   "</mappings></midi>");
    mappings.loadFromFile (file);
    const auto loaded = mappings.getMappings();
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_EQ (loaded[0], (QLXMidiMapping { 0, 0, "paramMix", 0, 0 }));
    EXPECT_EQ (loaded[1].number, std::numeric_limits<int>::max());
    EXPECT_EQ (loaded[1].customValue, std::numeric_limits<int>::min());
}
