/*
 * Sets out a previous arrow, a name label and a next arrow in a row and passes their clicks, edits
 * and mouse presses on to the owner's callbacks. A callback that is not set is skipped.
 */
#include "PresetSelectionComponent.h"

PresetSelectionComponent::PresetSelectionComponent()
{
    label.setJustificationType (juce::Justification::centred);
    // Editing is switched on by the owner, for presets that may be renamed.
    label.setEditable (false, false, true);

    for (auto* child : std::initializer_list<juce::Component*> { &previous, &label, &next })
        addAndMakeVisible (child);

    previous.addListener (this);
    next.addListener (this);
    label.addListener (this);
    // The label receives its own mouse events; listening to it brings them to mouseDown here as
    // well.
    label.addMouseListener (this, false);
}

PresetSelectionComponent::~PresetSelectionComponent()
{
    label.removeMouseListener (this);
    label.removeListener (this);
    next.removeListener (this);
    previous.removeListener (this);
}

void PresetSelectionComponent::resized()
{
    auto area = getLocalBounds();
    // Arrows are square but take at most a quarter of the width each: 200 x 30 gives arrows of 30
    // and a label of 140, 80 x 30 gives 20 and 40.
    const auto arrowWidth = juce::jmin (area.getHeight(), area.getWidth() / 4);
    previous.setBounds (area.removeFromLeft (arrowWidth));
    next.setBounds (area.removeFromRight (arrowWidth));
    label.setBounds (area);
    label.setFont (juce::Font (juce::jmax (1.0f, (float) label.getHeight() * 0.6f), label.getFont().getStyleFlags()));
}

void PresetSelectionComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &label && onLabelMouseDown != nullptr)
        onLabelMouseDown (e);
}

void PresetSelectionComponent::buttonClicked (juce::Button* button)
{
    if (button == &previous && onPrevious != nullptr)
        onPrevious();
    else if (button == &next && onNext != nullptr)
        onNext();
}

void PresetSelectionComponent::labelTextChanged (juce::Label* changed)
{
    if (changed == &label && onTextEdited != nullptr)
        onTextEdited (label.getText());
}
