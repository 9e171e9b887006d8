#pragma once

#include "core/PluginFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

/** Sets JUCE up once and points every plug-in folder at a scratch folder, so
    nothing the inputs make the plug-in write lands in the real home folder. */
inline const juce::File& fuzzScratchFolder()
{
    // Never shut down: JUCE's own statics are gone by the time a static
    // initialiser object would run its destructor at exit.
    static const bool initialised = []
    {
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (initialised);

    static const juce::File folder = []
    {
        // In memory where the system has a memory file system: the preset
        // list and the file readers go through the disk for every input.
        const juce::File shm ("/dev/shm");
        const auto parent = shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto f = parent.getChildFile ("ravlok-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
        f.createDirectory();
        PluginFolders::setRootForTesting (f);

        // Gone when the run ends, without JUCE, whose statics are gone by then.
        static const std::string path = f.getFullPathName().toStdString();
        std::atexit ([]
                     {
                         std::error_code ignored;
                         std::filesystem::remove_all (path, ignored); });
        return f;
    }();

    return folder;
}

/** Identifiers made from fuzzed names stay in JUCE's global string pool,
    which collects its garbage only every 30 s; a pool of many thousands of
    names made every later input slower. Call once per input. */
inline void fuzzCollectStringPoolNowAndThen()
{
    static int inputs = 0;

    if (++inputs % 64 == 0)
        juce::StringPool::getGlobalPool().garbageCollect();
}

/** Every parameter's value, normalised, in the processor's order. */
inline std::vector<float> fuzzParameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

namespace juce
{
// JUCE's own message pump on Linux, declared by none of its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers what the models posted to the message thread (listener calls),
    which no loop runs here: a posted message that stays in the queue looks
    like a leak to libFuzzer, which then scans the whole heap after every
    input. Call at the end of each input. */
inline void fuzzDeliverPostedMessages()
{
    for (int i = 0; i < 64 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Stops the run like a sanitizer would, so libFuzzer keeps the input. */
#define RAVLOK_FUZZ_CHECK(condition) \
    if (! (condition))               \
    __builtin_trap()
