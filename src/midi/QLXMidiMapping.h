#pragma once

#include <juce_core/juce_core.h>

namespace juce
{

/** One MIDI binding: which message it answers to and what it drives. */
struct QLXMidiMapping
{
    enum Type
    {
        typeNone = 0,
        typeParameter = 1,
        typeLiveCommand = 2,
        typePreset = 3
    };

    enum Signal
    {
        signalNone = 0,
        signalControlChange = 1,
        signalProgramChange = 2,
        signalNoteOn = 3
    };

    int type = typeNone;
    int signal = signalNone;
    /** Parameter ID, Live command name or preset file path, by type. */
    String data1;
    /** -1 takes the value from the message; otherwise the fixed value or the scene index. */
    int customValue = -1;
    /** Note, controller or program number. */
    int number = -1;

    bool operator== (const QLXMidiMapping& other) const
    {
        return type == other.type && signal == other.signal && data1 == other.data1 && customValue == other.customValue
               && number == other.number;
    }

    bool operator!= (const QLXMidiMapping& other) const { return ! operator== (other); }
};

} // namespace juce
