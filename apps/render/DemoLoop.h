#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A deterministic stereo drum loop (kick, snare, closed and open hats) at
    120 BPM, synthesised on the spot so the renderer and the tests have an
    input that needs no files. Peaks sit around -3 dBFS. */
class DemoLoop
{
public:
    static juce::AudioBuffer<float> render (double sampleRate, double seconds);
};
