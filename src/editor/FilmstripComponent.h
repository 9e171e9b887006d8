#pragma once

#include "QLXComponentBase.h"

namespace QLX
{

/** Shows the frame of its look's filmstrip for a value in 0..1 (arcs, meters,
    the lava animation). It repaints only when the value moved, from its own
    timer or from its owner's tick. */
class FilmstripComponent : public juce::QLXComponentBase,
                           private juce::Timer
{
public:
    FilmstripComponent();

    /** Moves to a new value, or part of the way there while smoothing is on. */
    void setValue (float newValue);
    float getValue() const noexcept { return value; }

    void setSmoothing (bool shouldSmooth, float rise, float fall) noexcept;

    void startRepaintTimer (int intervalMs) { startTimer (intervalMs); }
    bool isDirty() const noexcept { return dirty; }

    /** Repaints once if the value moved to another frame since the last
        repaint, and says whether it did: a value that moves within one frame
        would paint the same picture again. An owner with a tick of its own
        calls this instead of starting the repaint timer: every timer wakes
        the message thread on its own. */
    bool repaintIfDirty();

    /** The frame that paint would draw, or -1 when the look has no frames. */
    int getCurrentFrame();

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    float value = 0.0f;
    bool dirty = false;
    int repaintedFrame = -2; // the frame the last repaint was for
    bool smoothing = false;
    float riseCoefficient = 0.0f, fallCoefficient = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripComponent)
};

} // namespace QLX
