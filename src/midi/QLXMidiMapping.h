#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** One MIDI binding: which message (signal and number) drives which target
    (type and data1), with an optional fixed value. */
struct QLXMidiMapping
{
    int type = 0; // 0 none, 1 parameter, 2 Live command, 3 preset
    int signal = 0; // 0 none, 1 control change, 2 program change, 3 note-on
    String data1; // parameter ID, Live command name or preset path
    int customValue = -1; // -1 takes the value from the message
    int number = -1; // note, controller or program number
};

} // namespace juce
