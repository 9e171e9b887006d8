// Draws every picture of the editor and writes them as PNG files, which the
// build then compiles into the plug-in.
//
// Usage: ravlok-artwork <output folder> <regular font> <semi-bold font> <bold font>

#include "Painters.h"
#include "PalettePngWriter.h"

#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <vector>

namespace
{
// Returns null both when the file cannot be read and when it is empty, so main needs a single null
// check for each face.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// One picture to make. Fields left out of an entry keep their defaults, so { "glow.png", glow }
// means no text and no frames, and the picture is written as a plain PNG.
struct Job
{
    const char* fileName;
    std::function<juce::Image()> paint;
    // Must be true for every painter that is handed the fonts, because it decides whether the
    // worker takes textLock while painting.
    bool drawsText = false;
    // Must divide the height of the painted strip, or writeStrip refuses it and the job counts as
    // failed. For the knobs it has to agree with knobFrames in Knobs.cpp.
    int frames = 0; // a filmstrip's frame count: it also gets a frame pack
};
} // namespace

// Exit codes: 0 when every picture was written, 1 when a font or a picture failed, 2 for a wrong
// number of arguments.
int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: ravlok-artwork <output folder> <regular font> <semi-bold font> <bold font>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceSetUp;
    // A relative output folder is resolved against the current working directory.
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    outputFolder.createDirectory();

    ArtworkStyle::Fonts fonts;
    fonts.regular = loadTypeface (juce::File (argv[2]));
    fonts.semiBold = loadTypeface (juce::File (argv[3]));
    fonts.bold = loadTypeface (juce::File (argv[4]));
    // All three faces are required before the first picture is painted, so a missing font leaves
    // no half-finished set of pictures behind.
    if (fonts.regular == nullptr || fonts.semiBold == nullptr || fonts.bold == nullptr)
    {
        std::cerr << "ravlok-artwork: cannot load the fonts\n";
        return 1;
    }

    using namespace Painters;
    // Workers take jobs from the front, so the filmstrips start first and the small pictures fill
    // the time that is left. The lambdas hold the fonts by reference, which means fonts must
    // outlive both workers.
    const std::vector<Job> jobs {
        { "lava_animation.png", lavaStrip, false, 31 },
        { "big_knob.png", bigKnobStrip, false, 101 },
        { "knob_arc.png", knobArcStrip, false, 101 },
        { "width_knob_arc.png", widthArcStrip, false, 101 },
        { "meter.png", meterStrip, false, 101 },
        { "small_knob.png", smallKnobStrip, false, 101 },
        { "small_knob_bipolar.png", smallBipolarKnobStrip, false, 101 },
        { "in_out_knob.png", inOutKnobStrip, false, 101 },
        { "switch_horizontal.png", horizontalSwitchStrip, false, 2 },
        { "switch_vertical.png", verticalSwitchStrip, false, 2 },
        { "background.png", [&]
          { return background (fonts); },
          true },
        { "welcome_overlay.png", [&]
          { return welcomeOverlay (fonts); },
          true },
        { "welcome_toggle_off.png", []
          { return welcomeToggle (false); } },
        { "welcome_toggle_on.png", []
          { return welcomeToggle (true); } },
        { "glow.png", glow },
        { "linear_track.png", linearTrack },
        { "linear_thumb.png", linearThumb },
        { "width_track.png", widthTrack },
        { "clip_lamp_lit.png", []
          { return clipLamp (true); } },
        { "clip_lamp_unlit.png", []
          { return clipLamp (false); } },
        { "power_off.png", []
          { return powerButton (false); } },
        { "power_on.png", []
          { return powerButton (true); } },
        { "logo_normal.png", [&]
          { return logoButton (fonts, false); },
          true },
        { "logo_over.png", [&]
          { return logoButton (fonts, true); },
          true },
        { "settings_normal.png", []
          { return settingsButton (false); } },
        { "settings_over.png", []
          { return settingsButton (true); } },
        { "help_normal.png", [&]
          { return helpButton (fonts, false); },
          true },
        { "help_over.png", [&]
          { return helpButton (fonts, true); },
          true },
        { "preset_load_normal.png", []
          { return presetLoadButton (false); } },
        { "preset_load_over.png", []
          { return presetLoadButton (true); } },
        { "preset_save_normal.png", []
          { return presetSaveButton (false); } },
        { "preset_save_over.png", []
          { return presetSaveButton (true); } },
        { "preset_arrows_normal.png", []
          { return presetArrows (false); } },
        { "preset_arrows_over.png", []
          { return presetArrows (true); } },
        { "combo_arrow.png", comboArrow },
        { "compare_a_normal.png", [&]
          { return compareToggle (fonts, false, false); },
          true },
        { "compare_a_over.png", [&]
          { return compareToggle (fonts, false, true); },
          true },
        { "compare_b_normal.png", [&]
          { return compareToggle (fonts, true, false); },
          true },
        { "compare_b_over.png", [&]
          { return compareToggle (fonts, true, true); },
          true },
    };

    // Two workers: the big strips dominate, and the build machines have two cores.
    std::atomic<size_t> next { 0 };
    // Atomic because both workers may set it. It only ever goes from false to true.
    std::atomic<bool> failed { false };
    std::mutex textLock;
    auto worker = [&]
    {
        // The atomic increment hands each index to one worker only: the first two calls get 0 and
        // 1, and whoever finishes first gets 2. Reading past the end simply stops the loop.
        for (size_t i = next++; i < jobs.size(); i = next++)
        {
            const auto file = outputFolder.getChildFile (jobs[i].fileName);
            juce::Image picture;
            {
                // Glyph rendering through one typeface is not safe from two threads.
                std::unique_lock<std::mutex> lock (textLock, std::defer_lock);
                // Pictures without text skip the lock and can be painted while the other worker
                // draws text. The lock ends with this block, so quantising and writing always run
                // in parallel.
                if (jobs[i].drawsText)
                    lock.lock();
                picture = jobs[i].paint();
            }
            // A strip also yields a frame pack beside it, for example lava_animation.frames next
            // to lava_animation.png.
            const auto written = jobs[i].frames > 0
                                     ? PalettePngWriter::writeStrip (picture, jobs[i].frames, file,
                                                                     file.withFileExtension ("frames"))
                                     : PalettePngWriter::write (picture, file);
            // A failed picture does not stop the run. The remaining jobs are still tried, and the
            // failure shows in the exit code.
            if (! written)
            {
                std::cerr << "ravlok-artwork: cannot write " << file.getFullPathName() << "\n";
                failed = true;
            }
        }
    };
    // The async policy forces a real thread. A deferred call would not start until get(), when the
    // main thread has already done all the jobs.
    auto second = std::async (std::launch::async, worker);
    worker();
    // Waits for the second worker, which uses jobs, fonts and the flags by reference, and passes
    // on an exception thrown there. Only after this is the value of failed final.
    second.get();
    return failed ? 1 : 0;
}
