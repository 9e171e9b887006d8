// The editor and the threads a host runs: automation on the audio thread with
// the window open, and a state restored on a thread of the host's own.

#include "core/ParameterIds.h"
#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace id = ParameterIds;
using Editor = TorvanisRavlokAudioProcessorEditor;

struct Counts
{
    std::size_t allocations = 0, locks = 0;
};

/** Blocks on a thread of their own, as a host's audio thread plays them, with
    every parameter automated the two ways hosts do it. */
Counts automateEveryParameter (TorvanisRavlokAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    Counts counts;

    std::thread audio ([&]
                       {
        juce::MidiBuffer midi;
        const auto parameters = processor.getParameters();
        ScopedAllocationCount allocationCount;
        ScopedLockCount lockCount;

        for (int block = 0; block < 8; ++block)
        {
            for (auto* parameter : parameters)
            {
                const auto value = (float) ((block * 7 + parameter->getParameterIndex()) % 11) / 10.0f;

                if (block % 2 == 0)
                {
                    parameter->setValueNotifyingHost (value);
                }
                else
                {
                    parameter->setValue (value);
                    parameter->sendValueChangedMessageToListeners (value);
                }
            }

            processor.processBlock (buffer, midi);
        }

        counts.allocations = allocationCount.count();
        counts.locks = lockCount.count(); });

    audio.join();
    return counts;
}
} // namespace

TEST (EditorThreads, AutomationWithTheEditorOpenRunsNothingOfTheEditorsOnTheAudioThread)
{
    juce::TemporaryFile root;
    PluginFolders::setRootForTesting (root.getFile());

    TorvanisRavlokAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    auto buffer = TestSignals::noise (2, 256, 0.5f);

    // JUCE's own listener lists take their locks with or without an editor:
    // the figure without one, once everything ran once, is what the framework costs.
    automateEveryParameter (processor, buffer);
    const auto withoutEditor = automateEveryParameter (processor, buffer);

    auto editor = std::make_unique<Editor> (processor);
    const auto withEditor = automateEveryParameter (processor, buffer);

    EXPECT_EQ (withoutEditor.allocations, 0u);
    EXPECT_EQ (withEditor.allocations, 0u);

    if (ScopedLockCount::isAvailable())
    {
        EXPECT_EQ (withEditor.locks, withoutEditor.locks);
    }

    // The tick shows what automation left on every control.
    editor->followParameters();

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto value = ranged->convertFrom0to1 (ranged->getValue());

        const auto tolerance = 1e-3 * std::abs (value) + 1e-4;

        // Power buttons and mode selectors are checked below.
        if (id.endsWith ("Bypass") || id == id::paramBoostMode || id == id::paramHeatMode || id == id::paramSizzleMode)
            continue;

        if (id == id::paramFilterHpf || id == id::paramFilterLpf)
        {
            // The thumbs cannot cross, so the pair is compared only where automation left them apart.
            const auto hpf = processor.getParameterTree().getRawParameterValue (id::paramFilterHpf)->load();
            const auto lpf = processor.getParameterTree().getRawParameterValue (id::paramFilterLpf)->load();
            if (hpf > lpf)
                continue;
        }

        if (id == id::paramFilterHpf)
            EXPECT_NEAR (editor->getFilterSlider().getMinValue(), value, tolerance) << id;
        else if (id == id::paramFilterLpf)
            EXPECT_NEAR (editor->getFilterSlider().getMaxValue(), value, tolerance) << id;
        else
            EXPECT_NEAR (editor->getSlider (id).getValue(), value, tolerance) << id;
    }

    for (int i = 0; i < Editor::numPowers; ++i)
    {
        auto& button = editor->getPowerButton (i);
        auto* parameter = button.getParameter();
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (button.getToggleState(), parameter->getValue() >= 0.5f) << parameter->getName (64);
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& selector = editor->getModeSelector (i);
        EXPECT_EQ (selector.getLabel().getText(), selector.getParameter()->getCurrentValueAsText());
    }

    editor.reset();
    PluginFolders::setRootForTesting ({});
}
