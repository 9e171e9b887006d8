/*
 * A slider that shows its value in a bubble of its own, edits it as text after a double-click, and
 * writes clicked or typed values as one drag gesture. Hovering or pressing creates the bubble
 * through showOwnPopup, valueChanged keeps its text and position current, and leaving, releasing
 * or the bubble's timer deletes it. The bubble's destructor stamps lastPopupClose on the slider,
 * which mouseMove reads to hold back the next one. Bubble and inline editor both take their text
 * from getTextFromValue, so a special value reads the same in each.
 */
#include "QLXSlider.h"

namespace juce
{

//==============================================================================
QLXSlider::PopupDisplayComponent::PopupDisplayComponent (QLXSlider& sliderToShow) :
    owner (sliderToShow), font (sliderToShow.getLookAndFeel().getSliderPopupFont (sliderToShow))
{
    setAlwaysOnTop (true);
    setAllowedPlacement (owner.getLookAndFeel().getSliderPopupPlacement (owner));
    setLookAndFeel (&owner.getLookAndFeel());
    // The bubble must not take the mouse: lying over the slider it would cause a mouseExit, which
    // deletes it.
    setInterceptsMouseClicks (false, false);
}

QLXSlider::PopupDisplayComponent::~PopupDisplayComponent()
{
    setLookAndFeel (nullptr);
    // Every way of closing the bubble passes here, which starts the 250 ms pause checked in
    // mouseMove.
    owner.lastPopupClose = Time::getMillisecondCounterHiRes();
}

void QLXSlider::PopupDisplayComponent::setText (const String& newText)
{
    if (text != newText)
    {
        text = newText;
        repaint();
    }
}

void QLXSlider::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
    // The height is 1.6 font heights, cut to whole pixels: a font height of 10 gives 16.
    height = (int) (font.getHeight() * 1.6f);
}

void QLXSlider::PopupDisplayComponent::paintContent (Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (TooltipWindow::textColourId, true));
    g.drawFittedText (text, Rectangle<int> (width, height), Justification::centred, 1);
}

void QLXSlider::PopupDisplayComponent::timerCallback()
{
    stopTimer();
    owner.deleteOwnPopup(); // deletes this; nothing may follow
}

//==============================================================================
QLXSlider::SliderAttachment::SliderAttachment (AudioProcessorValueTreeState& state, const String& parameterID,
                                               QLXSlider& slider)
{
    auto* parameter = state.getParameter (parameterID);
    // An unknown id binds nothing: attachment stays null and poll has no effect.
    if (parameter == nullptr)
        return;

    attachment = std::make_unique<RavlokSliderAttachment> (*parameter, slider);
    slider.setParameter (parameter);
}

//==============================================================================
QLXSlider::QLXSlider() :
    Slider (RotaryVerticalDrag, NoTextBox)
{
    setWantsKeyboardFocus (true);
    setMouseDragSensitivity (100);
    // Ctrl is the fine drag here, not JUCE's switch to a velocity drag.
    setVelocityModeParameters (1.0, 1, 0.0, false);

    // "k" for kilohertz: "2.5k".
    textEditor.setInputRestrictions (0, "+-.0123456789kK");
    textEditor.setJustification (Justification::centred);
    textEditor.addListener (this);
    addChildComponent (textEditor);
}

QLXSlider::~QLXSlider()
{
    textEditor.removeListener (this);
    // Members are destroyed in reverse order, so lastPopupClose would be gone before ownPopup.
    // Resetting here lets the bubble's destructor write it while the slider is still whole.
    ownPopup.reset();
}

void QLXSlider::setParameter (RangedAudioParameter* newParameter)
{
    QLXParametrizable::setParameter (newParameter);
    updateText();
    repaint();
}

void QLXSlider::setRestrictedHitArea (bool restrict, int insetX, int insetY) noexcept
{
    restrictHitArea = restrict;
    hitInsetX = insetX;
    hitInsetY = insetY;
}

void QLXSlider::setSpecialValue (float value, const String& text)
{
    specialValue = value;
    specialValueText = text;
    updateText();
}

void QLXSlider::setThumbSize (int width, int height) noexcept
{
    thumbWidth = width;
    thumbHeight = height;
}

void QLXSlider::deleteOwnPopup()
{
    ownPopup.reset();
}

void QLXSlider::showOwnPopup()
{
    // A bubble already on show only gets a fresh timeout; its text and place are kept current by
    // valueChanged and mouseMove.
    if (ownPopup == nullptr)
    {
        ownPopup = std::make_unique<PopupDisplayComponent> (*this);

        if (ownPopupParent != nullptr)
        {
            ownPopupParent->addChildComponent (*ownPopup);
        }
        else
        {
            ownPopup->addToDesktop (ComponentPeer::windowIsTemporary | ComponentPeer::windowIgnoresMouseClicks
                                    | ComponentPeer::windowIgnoresKeyPresses);
            ownPopup->setTransform (AffineTransform::scale (Desktop::getInstance().getGlobalScaleFactor()));
        }

        // The text comes before the placement, because the bubble is sized from its content.
        ownPopup->setText (getBubbleText());
        placeOwnPopup();
        ownPopup->setVisible (true);
    }

    ownPopup->restartTimer (ownPopupTimeout);
}

double QLXSlider::getBubbleValue()
{
    if (! isTwoValue())
        return getValue();

    const auto dragged = getThumbBeingDragged();
    // Thumb 1 is the minimum and 2 the maximum. A drag decides even when the mouse is nearer the
    // other thumb; without one, nearMaximumThumb does.
    const bool maximum = dragged == 2 || (dragged != 1 && nearMaximumThumb);
    return maximum ? getMaxValue() : getMinValue();
}

String QLXSlider::getBubbleText()
{
    return getTextFromValue (getBubbleValue());
}

void QLXSlider::placeOwnPopup()
{
    if (ownPopup == nullptr)
        return;

    auto local = getLocalBounds();
    if (isTwoValue() && isHorizontal())
    {
        // Over the thumb the bubble describes.
        const auto x = roundToInt (getPositionOfValue (getBubbleValue()));
        // A strip of no width at the thumb, widened here because the offset is taken off again
        // below: x = 80 with an offset of 10 becomes 70 to 90, then 80 with width 0.
        local = local.withX (x).withWidth (0).expanded (popupOffset.x, 0);
    }
    auto area = ownPopupParent != nullptr ? ownPopupParent->getLocalArea (this, local) : localAreaToGlobal (local);
    // The offset insets the target on both sides, so a width of 100 with an offset of 10 leaves
    // 80; jmax stops a large offset from giving a negative size.
    area = { area.getX() + popupOffset.x, area.getY() + popupOffset.y, jmax (0, area.getWidth() - 2 * popupOffset.x),
             jmax (0, area.getHeight() - 2 * popupOffset.y) };
    ownPopup->setPosition (area);

    // Inside the panel, even for a control at its edge.
    if (auto* parent = ownPopup->getParentComponent())
        ownPopup->setBounds (ownPopup->getBounds().constrainedWithin (parent->getLocalBounds()));
    ownPopup->repaint();
}

void QLXSlider::mouseMove (const MouseEvent& e)
{
    Slider::mouseMove (e);

    if (isTwoValue())
    {
        const auto coordinate = isHorizontal() ? e.position.x : e.position.y;
        const auto nearMaximum = std::abs (coordinate - getPositionOfValue (getMaxValue()))
                                 < std::abs (coordinate - getPositionOfValue (getMinValue()));
        // The bubble is updated only when the nearer thumb changes; a tie counts as the minimum.
        if (nearMaximum != nearMaximumThumb)
        {
            nearMaximumThumb = nearMaximum;
            if (ownPopup != nullptr)
            {
                ownPopup->setText (getBubbleText());
                placeOwnPopup();
            }
        }
    }

    // After a close at 1000 ms, moves before 1250 ms open nothing. Without the pause, the first
    // move after a release would bring the bubble straight back.
    if (ownPopupEnabled && Time::getMillisecondCounterHiRes() - lastPopupClose >= 250.0)
        showOwnPopup();

    if (helpManager != nullptr)
        helpManager->showContextualHelp (this, helpText);
}

void QLXSlider::mouseExit (const MouseEvent& e)
{
    Slider::mouseExit (e); // drops the standard bubble
    deleteOwnPopup();
}

void QLXSlider::mouseDown (const MouseEvent& e)
{
    lastDragPosition = fineDragPosition = e.position;
    if ((isAAXHost && e.mods.isAltDown()) || e.mods.isCtrlDown())
    {
        // The reset comes before the base class sees the press, so a drag that follows starts from
        // the default value.
        setValueAsOneGesture (getDoubleClickReturnValue());
        setPopupMenuEnabled (false);
        Slider::mouseDown (e);
    }
    else
    {
        Slider::mouseDown (e);
        if (e.mods.isRightButtonDown() && rightClickMenu)
            showParameterMenu (*this);
    }

    // Dropping the old bubble makes showOwnPopup build a new one with current text and place. A
    // press does not wait for the 250 ms pause.
    deleteOwnPopup();
    if (ownPopupEnabled)
        showOwnPopup();
}

void QLXSlider::mouseDrag (const MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The slider measures a drag from where it started, so it is handed a
    // position that has moved by only a tenth of each step taken with Ctrl.
    const auto step = e.position - lastDragPosition;
    lastDragPosition = e.position;
    // Ten pixels of mouse travel add one with Ctrl and ten without. Since steps are added up,
    // pressing or releasing Ctrl in mid-drag causes no jump.
    fineDragPosition += e.mods.isCtrlDown() ? step * fineDragFactor : step;
    Slider::mouseDrag (e.withNewPosition (fineDragPosition));
}

void QLXSlider::mouseUp (const MouseEvent& e)
{
    // The base class ends its own drag first, so the step below is a separate gesture.
    Slider::mouseUp (e);

    if (switchMode && ! e.mouseWasDraggedSinceMouseDown() && ! e.mods.isCtrlDown())
    {
        // A click moves one interval on and wraps to 0: with a range of 0 to 2 and an interval of
        // 1, 2 leads to 3, which is past the maximum, so 0 is set.
        auto next = getValue() + getInterval();
        if (next > getMaximum())
            next = 0.0;
        setValueAsOneGesture (next);
    }

    if (ownPopupEnabled)
        deleteOwnPopup();
}

void QLXSlider::mouseDoubleClick (const MouseEvent& e)
{
    // Quick clicks in switch mode are separate steps, so a double-click opens no editor.
    if (switchMode)
        return;

    if (isEnabled())
        Slider::mouseDoubleClick (e);

    if (! textEntryEnabled)
        return;

    // 40 x 28, wider when the value's text with its unit needs it.
    const auto text = getTextFromValue (getValue());
    const auto textWidth = (int) std::ceil (textEditor.getFont().getStringWidthFloat (text + " "));
    // With text 50 wide and an indent of 4 the sum is 62, which a slider 60 wide limits to 60. The
    // inner jmax keeps the upper limit from falling below 40 on narrower sliders.
    textEditor.setSize (jlimit (40, jmax (40, getWidth()), textWidth + 2 * textEditor.getLeftIndent() + 4), 28);
    textEditor.setCentrePosition (getLocalBounds().getCentre());
    textEditor.setText (text, false);
    textEditor.setVisible (true);
    textEditor.toFront (false);

    // Focus can only go to something on screen (an editor being built off screen has none).
    if (textEditor.isShowing())
        textEditor.grabKeyboardFocus();

    textEditor.selectAll();
}

bool QLXSlider::hitTest (int x, int y)
{
    // Both edges are exclusive: a width of 100 with an inset of 10 accepts x from 11 to 89.
    if (restrictHitArea)
        return hitInsetX < x && x < getWidth() - hitInsetX && hitInsetY < y && y < getHeight() - hitInsetY;
    return Slider::hitTest (x, y);
}

void QLXSlider::modifierKeysChanged (const ModifierKeys& modifiers)
{
    if (isEnabled())
        Slider::modifierKeysChanged (modifiers);
}

void QLXSlider::valueChanged()
{
    if (ownPopup != nullptr)
    {
        ownPopup->setText (getBubbleText());
        placeOwnPopup();
    }
}

double QLXSlider::getValueFromText (const String& text)
{
    return Slider::getValueFromText (text);
}

String QLXSlider::getTextFromValue (double value)
{
    // Compared as float because specialValue is stored as one; a double 0.1 differs from 0.1f. An
    // empty special text turns the substitution off.
    if (specialValueText.isNotEmpty() && approximatelyEqual ((float) value, specialValue))
        return specialValueText;
    return Slider::getTextFromValue (value);
}

void QLXSlider::commitTextEntry()
{
    // Return and focus loss both lead here; a hidden editor means the entry was already committed
    // or cancelled.
    if (! textEditor.isVisible())
        return;

    // Hide first: setting the value can move focus, which would commit twice.
    textEditor.setVisible (false);

    // An empty entry, or one without a number, is no value: nothing changes.
    const auto text = textEditor.getText().trim();
    if (! text.containsAnyOf ("0123456789"))
        return;

    setValueAsOneGesture (getValueFromText (text));
}

void QLXSlider::setValueAsOneGesture (double newValue)
{
    // As a drag would: the attachment wraps the change in one gesture, which
    // hosts record as one touch and the edit history as one step.
    const ScopedDragNotification gesture (*this);
    // Sent synchronously, so listeners hear of the change before the gesture closes at the end of
    // the scope.
    setValue (newValue, sendNotificationSync);
}

void QLXSlider::textEditorReturnKeyPressed (TextEditor&) { commitTextEntry(); }

// Hiding without a commit discards the entry; a focus loss that follows finds the editor hidden
// and changes nothing.
void QLXSlider::textEditorEscapeKeyPressed (TextEditor&) { textEditor.setVisible (false); }

void QLXSlider::textEditorFocusLost (TextEditor&) { commitTextEntry(); }

} // namespace juce
