// What opening the editor costs: creating it and painting its first frame at
// each size, on the CPU, and the memory it holds afterwards; once as the only
// editor of the process and once beside an editor that is already open.
//
// Painting is the software renderer's (no display is needed), so the figures
// leave out the OpenGL upload the plug-in adds in a real window.

#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace
{
using Editor = TorvanisRavlokAudioProcessorEditor;

double heapBytes()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

struct EditorBench
{
    juce::TemporaryFile root;
    TorvanisRavlokAudioProcessor processor;

    explicit EditorBench (int sizeId)
    {
        PluginFolders::setRootForTesting (root.getFile());
        // The editor reads its size from the settings file when it opens.
        const auto settings = PluginFolders::settingsFile();
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<settings><gui size=\"" + juce::String (sizeId)
                                  + "\" enable_animation=\"1\" show_welcome_screen=\"0\"/></settings>");
    }

    ~EditorBench()
    {
        root.getFile().deleteRecursively();
        PluginFolders::setRootForTesting ({});
    }

    std::unique_ptr<Editor> openAndPaint()
    {
        auto editor = std::make_unique<Editor> (processor);
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        return editor;
    }

    void run (benchmark::State& state, bool besideAnother)
    {
        std::unique_ptr<Editor> other;
        if (besideAnother)
            other = openAndPaint();

        double held = 0.0;
        for (auto _ : state)
        {
            const auto before = heapBytes();
            auto editor = openAndPaint();
            held = heapBytes() - before;

            state.PauseTiming();
            editor.reset();
            state.ResumeTiming();
        }

        state.counters["heap_MB_held"] = held / (1024.0 * 1024.0);
    }
};

void BM_OpenEditorAndPaintFirstFrame (benchmark::State& state)
{
    EditorBench bench ((int) state.range (0));
    bench.run (state, false);
}

void BM_OpenSecondEditorAndPaintFirstFrame (benchmark::State& state)
{
    EditorBench bench ((int) state.range (0));
    bench.run (state, true);
}
} // namespace

// Sizes: 1 Small, 2 Medium, 3 Large.
BENCHMARK (BM_OpenEditorAndPaintFirstFrame)->DenseRange (1, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenSecondEditorAndPaintFirstFrame)->DenseRange (1, 3)->Unit (benchmark::kMillisecond);
