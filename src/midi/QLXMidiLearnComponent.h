#pragma once

#include "QLXMidiMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

/** Full-window overlay while MIDI learn waits: "Listening...", then what was
    learnt for a moment before it hides itself. */
class QLXMidiLearnComponent : public Component,
                              public Button::Listener,
                              public Timer
{
public:
    static constexpr int hideDelayMs = 1500;

    QLXMidiLearnComponent();
    ~QLXMidiLearnComponent() override;

    /** Set by the editor: disarms learning in the processor. */
    std::function<void()> onCancel;

    /** Back to "Listening..." for a new learning. */
    void startListening();

    /** Shows the learnt binding and starts the hide delay. */
    void showLearnt (const QLXMidiMapping& learnt);

    bool isDetected() const noexcept { return detected; }

    /** The line the overlay draws. */
    String getDisplayText() const;

    /** "C#3" for note 61, "C-2" for note 0; empty outside 0 .. 127. */
    static String noteName (int noteNumber);

    TextButton& getCancelButton() noexcept { return cancelButton; }

    /** What the Cancel button does: stops learning and hides the overlay. */
    void cancel();

    void paint (Graphics&) override;
    void resized() override;
    void buttonClicked (Button*) override;
    void timerCallback() override;

private:
    TextButton cancelButton { "Cancel" };
    String kindText;
    int number = -1;
    String detailText;
    bool detected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXMidiLearnComponent)
};

} // namespace juce
