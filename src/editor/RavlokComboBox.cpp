/*
 * Builds a mode selector from layers: a combo box that takes the clicks and draws only its frame,
 * under a label and an arrow picture that let the mouse through. attachToParameter fills the items
 * and binds the selection; from then on the box's onChange calls updateLabel, which takes the text
 * from the parameter rather than from the box.
 */
#include "RavlokComboBox.h"

#include "resources/RavlokImages.h"

using namespace juce;

RavlokComboBox::RavlokComboBox (AudioProcessorValueTreeState& stateToUse) :
    state (stateToUse)
{
    // The label shows the text and the picture the arrow, so the box draws only its frame.
    comboBox.setColour (ComboBox::textColourId, Colours::transparentBlack);
    comboBox.setColour (ComboBox::outlineColourId, Colour (0xFF2E3133));
    comboBox.onChange = [this]
    { updateLabel(); };
    addAndMakeVisible (comboBox);

    label.setText ("Undefined", dontSendNotification);
    label.setJustificationType (Justification::centredLeft);
    label.setColour (Label::textColourId, Colour (0xFFAAAAAA));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    arrow.setImage (RavlokImages::decode (RavlokImages::comboArrow()), RectanglePlacement::stretchToFit);
    arrow.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (arrow);
}

RavlokComboBox::~RavlokComboBox()
{
    attachment.reset();
}

void RavlokComboBox::attachToParameter (const String& parameterID)
{
    // The old binding goes before the items are cleared, so emptying the box cannot reach the
    // previous parameter.
    attachment.reset();
    comboBox.clear (dontSendNotification);
    parameter = state.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    // Ids start at 1 because a combo box keeps 0 for no selection: three choices get ids 1 to 3.
    comboBox.addItemList (parameter->getAllValueStrings(), 1);
    attachment = std::make_unique<RavlokComboBoxAttachment> (*parameter, comboBox);
    // Called directly so the label is right even if binding raises no onChange.
    updateLabel();
}

void RavlokComboBox::FrameOnlyComboBox::paint (Graphics& g)
{
    constexpr auto cornerSize = 3.0f;
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (findColour (ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (findColour (ComboBox::outlineColourId));
    // Half a pixel inward keeps the 1 px stroke inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);
}

void RavlokComboBox::updateLabel()
{
    if (parameter != nullptr)
        label.setText (parameter->getCurrentValueAsText(), dontSendNotification);
}

void RavlokComboBox::resized()
{
    const auto s = scale;
    comboBox.setBounds (0, 0, scaled (184.0f), scaled (54.0f));
    const auto arrowImage = arrow.getImage();
    arrow.setBounds (scaled (147.0f), scaled (18.0f), (int) ((float) arrowImage.getWidth() * s),
                     (int) ((float) arrowImage.getHeight() * s));
    label.setBounds (0, 0, scaled (160.0f), scaled (54.0f));
    label.setBorderSize (BorderSize<int> (0, scaled (18.0f), 0, 0));
    label.setFont (label.getFont().withHeight (readableFontHeight * s));
}
