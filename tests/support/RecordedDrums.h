#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A stereo drum loop played from recordings of a real kit, "The Black Pearl
    1.0" of Debian's hydrogen-drumkits package: four bars at 120 BPM, closed
    hats on the eighths, kick on 1, 3 and the "and" of 3, snare on 2 and 4, a
    crash on the first downbeat and a tom fill of triplets to end the fourth
    bar, each drum placed a little left or right.

    Every hit starts on a whole sample at 44.1, 48, 96 and 192 kHz, and each
    recording is taken to the target rate by BandLimitedResampler, so that the
    loop is the same sound at every rate: one fixed gain, no levelling per rate. */
class RecordedDrums
{
public:
    static constexpr double loopSeconds = 8.0;

    /** The kit: the folder named by RAVLOK_DRUM_KIT in the environment, else
        where hydrogen-drumkits installs it. */
    static juce::File kitFolder();

    /** Empty when every recording the loop plays is in kitFolder(); otherwise
        why not, naming the package that provides them. */
    static juce::String whyUnavailable();

    /** The loop at sampleRate, repeated or cut to seconds; an empty buffer when
        the kit cannot be read. */
    static juce::AudioBuffer<float> render (double sampleRate, double seconds = loopSeconds);
};
