/*
 * Runs MIDI dispatch in a tight loop on a second thread while the main thread swaps, extends and
 * learns bindings 300 times. After each dispatch the second thread reads the binding list and
 * counts any list whose first entry is not one that a file supplies. Shutdown goes in order: wait
 * for more passes, stop, join, handle the last requests, then release the retired lists.
 */
#include "core/ParameterIds.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

// Meant to run under ThreadSanitizer as well: MIDI dispatch on one thread
// while the message thread loads mapping files, adds bindings and completes
// learning.
TEST (MidiConcurrency, DispatchWhileTheMessageThreadReplacesTheBindings)
{
    TempFolder folder;
    TorvanisRavlokAudioProcessor processor;
    auto& mappings = processor.getMidiMappings();

    // Both files bind controller 7 in their first entry, to different parameters. That entry is
    // the mark by which the reader recognises a completely loaded list.
    const auto fileA = folder.write ("A.qlxmidi", "<midi><mappings><mapping type=\"1\" signal=\"1\" data1=\"paramMix\" number=\"7\" custom_value=\"-1\"/>"
                                                  "<mapping type=\"2\" signal=\"1\" data1=\"liveNextGroup\" number=\"8\" custom_value=\"-1\"/>"
                                                  "</mappings></midi>");
    const auto fileB = folder.write ("B.qlxmidi", "<midi><mappings><mapping type=\"1\" signal=\"1\" data1=\"paramHeat\" number=\"7\" custom_value=\"-1\"/>"
                                                  "<mapping type=\"2\" signal=\"3\" data1=\"liveScene\" number=\"60\" custom_value=\"2\"/>"
                                                  "<mapping type=\"3\" signal=\"3\" data1=\"/no/such.torvanis\" number=\"61\" custom_value=\"-1\"/>"
                                                  "</mappings></midi>");
    mappings.loadFromFile (fileA);

    std::atomic<bool> stop { false };
    std::atomic<int> inconsistentLists { 0 }, dispatches { 0 };

    std::thread audio (
        [&]
        {
            // Controller 7 is bound by both files, controller 8 only by A, notes 60 and 61 only by
            // B, and program 3 by neither.
            juce::MidiBuffer buffer;
            buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, 40), 0);
            buffer.addEvent (juce::MidiMessage::controllerEvent (1, 8, 1), 1);
            buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2);
            buffer.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 3);
            buffer.addEvent (juce::MidiMessage::programChange (1, 3), 4);

            while (! stop.load())
            {
                processor.handleMidiEvents (buffer);

                // The pointer taken from the list is used only while this read scope is alive.
                const juce::QLXMidiMappingsModel::ScopedRead list (mappings);
                const auto* first = list->mappings.empty() ? nullptr : &list->mappings.front();

                if (first == nullptr || (first->data1 != "paramMix" && first->data1 != "paramHeat"))
                    inconsistentLists.fetch_add (1);

                dispatches.fetch_add (1);
            }
        });

    for (int i = 0; i < 300; ++i)
    {
        mappings.loadFromFile (i % 2 == 0 ? fileB : fileA);
        // Added bindings go to the end and use controllers 20 to 29, so they never disturb the
        // first entry.
        mappings.addMapping ({ 1, 1, ParameterIds::paramBody, -1, 20 + i % 10 });
        // Armed again on every round, so a controller or note from the other thread can complete
        // learning at any point of a swap.
        processor.armMidiLearn ({ 1, 0, ParameterIds::paramClip, -1, -1 });
        processor.handlePendingMidiRequests();

        if (i % 50 == 0)
            std::this_thread::yield();
    }

    // Let the audio thread finish at least a few passes over the final list.
    const auto target = dispatches.load() + 20;

    while (dispatches.load() < target)
        std::this_thread::yield();

    stop = true;
    // Joined before the retired lists are released, because a reader still at work could be
    // holding one of them.
    audio.join();

    processor.handlePendingMidiRequests();
    mappings.releaseRetiredLists();

    EXPECT_EQ (inconsistentLists.load(), 0);
    EXPECT_EQ (mappings.getNumRetiredLists(), 0);
    // The last round, i = 299, loads A with its 2 bindings and adds 1, which makes 3; a learnt
    // binding may come on top.
    EXPECT_GE (mappings.getMappings().size(), 3u);
}
