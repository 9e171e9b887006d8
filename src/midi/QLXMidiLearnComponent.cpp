/*
 * Shows the two states of MIDI learn. startListening() returns to the waiting text, showLearnt()
 * fills in the result and starts a countdown, and timerCallback() hides the overlay when it ends.
 * paint() gets its line for both states from getDisplayText(). Neither startListening() nor
 * showLearnt() makes the component visible, so the caller has to.
 */
#include "QLXMidiLearnComponent.h"

namespace juce
{

QLXMidiLearnComponent::QLXMidiLearnComponent()
{
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);
}

QLXMidiLearnComponent::~QLXMidiLearnComponent()
{
    cancelButton.removeListener (this);
}

void QLXMidiLearnComponent::startListening()
{
    // A countdown left from the previous learning would otherwise hide the overlay while it waits
    // again.
    stopTimer();
    detected = false;
    repaint();
}

String QLXMidiLearnComponent::noteName (int noteNumber)
{
    if (noteNumber < 0 || noteNumber > 127)
        return {};

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Octaves count from -2: 127 gives index 7 and 127 / 12 - 2 = 8, so "G8".
    return String (names[noteNumber % 12]) + String (noteNumber / 12 - 2);
}

void QLXMidiLearnComponent::showLearnt (const QLXMidiMapping& learnt)
{
    // PC and CC set no detail, so the name of an earlier note would stay without this.
    kindText = {};
    detailText = {};

    switch (learnt.signal)
    {
        case 3:
            kindText = "Note";
            if (learnt.number >= 0 && learnt.number < 128)
                detailText = "(" + noteName (learnt.number) + ")";
            break;
        case 2:
            kindText = "PC";
            break;
        case 1:
            kindText = "CC";
            break;
        default:
            break;
    }

    number = learnt.number;
    detected = true;
    repaint();
    startTimer (hideDelayMs);
}

String QLXMidiLearnComponent::getDisplayText() const
{
    if (! detected)
        return "Listening...";
    return kindText + " #" + String (number) + " " + detailText + " detected";
}

void QLXMidiLearnComponent::paint (Graphics& g)
{
    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont ((float) getHeight() * 0.05f);
    g.drawText (getDisplayText(), getLocalBounds(), Justification::centred, true);
}

void QLXMidiLearnComponent::resized()
{
    cancelButton.setSize ((int) ((float) getWidth() * 0.1f), (int) ((float) getHeight() * 0.07f));
    cancelButton.setTopLeftPosition (cancelButton.getX(), (int) ((float) getHeight() * 0.13f * 5.6f));
}

void QLXMidiLearnComponent::buttonClicked (Button* button)
{
    if (button == &cancelButton)
        cancel();
}

void QLXMidiLearnComponent::cancel()
{
    if (onCancel)
        onCancel();
    setVisible (false);
}

void QLXMidiLearnComponent::timerCallback()
{
    setVisible (false);
    // A JUCE timer repeats until stopped. detected stays true until the next startListening().
    stopTimer();
}

} // namespace juce
