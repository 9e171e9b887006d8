// Restoring hostile host states: every document up to the 8 MB cap must
// restore or be refused in well under a second on the message thread.

#include "core/PluginFolders.h"
#include "core/QLXSafeXml.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// How hostileState pads a saved state. The last shape is the single-element one again, held to 480
// KB instead of the parser's text limit.
enum class Shape
{
    longValuesAtTheElementLimit,
    attributesOnOneElement,
    elementsBeyondTheLimit,
    attributesOnOneElementHalfAMegabyte
};

// Pads a state the processor itself saved, so the root element and the known content are genuine:
// it cuts off the closing tag, appends the padding, closes the root again and writes a new header
// with the new length.
juce::MemoryBlock hostileState (TorvanisRavlokAudioProcessor& processor, Shape shape)
{
    juce::MemoryBlock good;
    processor.getStateInformation (good);
    // Skips the header, two 4-byte integers as written at the end of this function, and takes the
    // text up to its terminating zero.
    const std::string text (static_cast<const char*> (good.getData()) + 8);
    auto document = text.substr (0, text.rfind ("</torvanis_ravlok>"));

    const auto limit = shape == Shape::attributesOnOneElementHalfAMegabyte ? (size_t) 480 * 1024 : juce::QLXSafeXml::maxTextBytes;
    // The 32 bytes held back leave space for the closing tag, which needs 18.
    const auto room = limit - document.size() - 32;

    if (shape == Shape::longValuesAtTheElementLimit)
    {
        // Staying 64 below the limit leaves space for the elements the saved state already has.
        const auto count = (size_t) juce::QLXSafeXml::maxElements - 64;

        for (size_t i = 0; i < count; ++i)
        {
            const auto start = "<PARAM id=\"pad" + std::to_string (i) + "\" text=\"";
            // Each element gets an equal share of the room, the 3 being the closing characters.
            // With a share of 100, pad7 has a 23-character start and so 74 x's. The share must be
            // larger than start plus 3, because the subtraction is unsigned.
            document += start + std::string (room / count - start.size() - 3, 'x') + "\"/>";
        }
    }
    else if (shape == Shape::elementsBeyondTheLimit)
    {
        // Each element is only 8 bytes, so an 8 MB text holds about a million.
        while (document.size() + 8 < limit - 32)
            document += "<PARAM/>";
    }
    else
    {
        document += "<PARAM";

        // The counter keeps the names distinct, since XML forbids repeating an attribute in one
        // element. The 16 covers the longest attribute added here.
        for (int a = 0; document.size() + 16 < limit - 32; ++a)
            document += " a" + std::to_string (a) + "=\"\"";

        document += "/>";
    }

    document += "</torvanis_ravlok>";

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) document.size());
    out.write (document.data(), document.size());
    return out.getMemoryBlock();
}

// Times setStateInformation alone; building the blob happens before the loop. One processor takes
// every iteration, so from the second on it meets whatever the previous one left.
void restore (benchmark::State& state, Shape shape)
{
    const auto folder = juce::File::createTempFile ("ravlok-bench");
    folder.createDirectory();
    PluginFolders::setRootForTesting (folder);

    {
        // The inner scope destroys the processor before the root is reset and its folder deleted.
        TorvanisRavlokAudioProcessor processor;
        const auto blob = hostileState (processor, shape);

        for (auto _ : state)
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) blob.getSize());
    }

    PluginFolders::setRootForTesting ({});
    folder.deleteRecursively();
}

// The save checks that its own document reads back; after the largest
// document it must leave out what it does not know.
void BM_SaveAfterRestoringLongValuesAtTheElementLimit8MB (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("ravlok-bench");
    folder.createDirectory();
    PluginFolders::setRootForTesting (folder);

    {
        TorvanisRavlokAudioProcessor processor;
        const auto blob = hostileState (processor, Shape::longValuesAtTheElementLimit);
        // Restored once, outside the timing, so that the loop measures only the save.
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        juce::MemoryBlock saved;

        for (auto _ : state)
            processor.getStateInformation (saved);

        // Set against the size of the blob, this shows how much of the padding the save kept.
        state.counters["saved bytes"] = (double) saved.getSize();
    }

    PluginFolders::setRootForTesting ({});
    folder.deleteRecursively();
}

void BM_SaveDefaultState (benchmark::State& state)
{
    // Nothing is restored first, which makes this the baseline for the save above.
    TorvanisRavlokAudioProcessor processor;
    juce::MemoryBlock saved;

    for (auto _ : state)
        processor.getStateInformation (saved);
}

void BM_RestoreLongValuesAtTheElementLimit8MB (benchmark::State& state)
{
    restore (state, Shape::longValuesAtTheElementLimit);
}

void BM_RefuseAttributesOnOneElement8MB (benchmark::State& state)
{
    restore (state, Shape::attributesOnOneElement);
}

void BM_RefuseElementsBeyondTheLimit8MB (benchmark::State& state)
{
    restore (state, Shape::elementsBeyondTheLimit);
}

// Together with the 8 MB case this shows how the cost grows with the number of attributes.
void BM_RefuseAttributesOnOneElement480KB (benchmark::State& state)
{
    restore (state, Shape::attributesOnOneElementHalfAMegabyte);
}
} // namespace

BENCHMARK (BM_RestoreLongValuesAtTheElementLimit8MB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseAttributesOnOneElement8MB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseElementsBeyondTheLimit8MB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseAttributesOnOneElement480KB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaveAfterRestoringLongValuesAtTheElementLimit8MB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaveDefaultState)->Unit (benchmark::kMicrosecond);
