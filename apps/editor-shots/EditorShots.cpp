// Renders the real editor off screen while the demo loop plays hot through the
// real processor, so the picture shows what the meters, clip lamps, lava and
// glow do with audio running: ravlok-editor-shots <folder> writes ravlok-levels.png.

#include "DemoLoop.h"
#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"

#include <iostream>

namespace
{
void set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ravlok-editor-shots FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // A settings folder of its own, so the user's window settings stay untouched.
    juce::TemporaryFile settingsRoot;
    settingsRoot.getFile().createDirectory();
    PluginFolders::setRootForTesting (settingsRoot.getFile());

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    set (tree, "paramIn", 12.0f); // hot enough to clip the input lamp
    set (tree, "paramOut", 6.0f); // and the output lamp after the clipper's ceiling
    set (tree, "paramPunch", 60.0f);
    set (tree, "paramHeat", 45.0f);
    set (tree, "paramClip", 70.0f);
    set (tree, "paramWidth", 70.0f);
    processor.prepareToPlay (rate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* ravlokEditor = dynamic_cast<TorvanisRavlokAudioProcessorEditor*> (editor.get());
    if (ravlokEditor == nullptr)
    {
        std::cerr << "the processor made no editor\n";
        return 1;
    }

    ravlokEditor->setAnimationEnabled (true);
    ravlokEditor->editorTimerTick(); // the first tick offers the welcome card
    ravlokEditor->getWelcomeView().setVisible (false); // as if the user closed it

    // One editor tick per 33 ms of audio, as the editor's timer would run.
    auto loop = DemoLoop::render (rate, 3.0);
    juce::MidiBuffer midi;
    const auto blocksPerTick = juce::jmax (1, (int) std::lround (0.033 * rate / blockSize));
    int block = 0;

    for (int start = 0; start + blockSize <= loop.getNumSamples(); start += blockSize, ++block)
    {
        juce::AudioBuffer<float> chunk (loop.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock (chunk, midi);

        if (block % blocksPerTick == 0)
            ravlokEditor->editorTimerTick();
    }

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto file = folder.getChildFile ("ravlok-levels.png");
    file.deleteFile();

    juce::PNGImageFormat png;
    auto stream = file.createOutputStream();
    if (stream == nullptr || ! png.writeImageToStream (snapshot, *stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "editor-shots: " << file.getFullPathName() << " (" << snapshot.getWidth() << "x" << snapshot.getHeight()
              << "), input lamp " << (ravlokEditor->getInputLamp().isLit() ? "lit" : "dark") << ", output lamp "
              << (ravlokEditor->getOutputLamp().isLit() ? "lit" : "dark") << "\n";
    editor.reset();
    PluginFolders::setRootForTesting ({});
    return 0;
}
