#pragma once

#include "ContextualHelpManager.h"
#include "QLXParametrizable.h"
#include "RavlokControlAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's slider: bound to one parameter, with its own value bubble,
    inline text entry on double-click, a Ctrl-click reset and a switch mode. */
class QLXSlider : public Slider,
                  public QLXParametrizable,
                  private TextEditor::Listener
{
public:
    /** The slider's own value bubble, shown while the mouse hovers. */
    class PopupDisplayComponent : public BubbleComponent,
                                  private Timer
    {
    public:
        explicit PopupDisplayComponent (QLXSlider& owner);
        ~PopupDisplayComponent() override;

        void setText (const String& newText);
        const String& getText() const noexcept { return text; }
        void restartTimer (int milliseconds) { startTimer (milliseconds); }

        void getContentSize (int& width, int& height) override;
        void paintContent (Graphics&, int width, int height) override;

    private:
        void timerCallback() override;

        QLXSlider& owner;
        Font font;
        String text;
    };

    /** Binds the slider to a parameter of the tree and tells the slider which one. */
    class SliderAttachment
    {
    public:
        SliderAttachment (AudioProcessorValueTreeState&, const String& parameterID, QLXSlider&);

        /** Shows a value that changed on another thread (the editor's tick calls it). */
        void poll()
        {
            if (attachment != nullptr)
                attachment->poll();
        }

    private:
        std::unique_ptr<RavlokSliderAttachment> attachment;
    };

    QLXSlider();
    ~QLXSlider() override;

    void setParameter (RangedAudioParameter*) override;

    void setAAXHost (bool isAAX) noexcept { isAAXHost = isAAX; }
    void setSwitchMode (bool shouldBeSwitch) noexcept { switchMode = shouldBeSwitch; }
    bool isSwitchMode() const noexcept { return switchMode; }
    void setRestrictedHitArea (bool restrict, int insetX, int insetY) noexcept;
    void setTextEntryEnabled (bool enabled) noexcept { textEntryEnabled = enabled; }
    void setSpecialValue (float value, const String& text);
    void setHelpText (const String& newText) { helpText = newText; }
    void setHelpManager (ContextualHelpManager* manager) noexcept { helpManager = manager; }
    void setPopupPlacement (int placement) noexcept { popupPlacement = placement; }
    int getPopupPlacement() const noexcept { return popupPlacement; }
    void setThumbSize (int width, int height) noexcept;
    int getThumbWidth() const noexcept { return thumbWidth; }
    int getThumbHeight() const noexcept { return thumbHeight; }
    void setRightClickMenu (bool enabled) noexcept { rightClickMenu = enabled; }
    void setPopupOffset (Point<int> offset) noexcept { popupOffset = offset; }
    void setOwnPopupEnabled (bool enabled) noexcept { ownPopupEnabled = enabled; }
    bool isOwnPopupEnabled() const noexcept { return ownPopupEnabled; }
    void setOwnPopupParent (Component* parent) noexcept { ownPopupParent = parent; }
    void setOwnPopupTimeout (int milliseconds) noexcept { ownPopupTimeout = milliseconds; }

    /** The own bubble while it is shown, else null. */
    PopupDisplayComponent* getOwnPopup() const noexcept { return ownPopup.get(); }
    void deleteOwnPopup();

    /** The inline value editor (hidden unless a double-click opened it). */
    TextEditor& getTextEditor() noexcept { return textEditor; }
    bool isTextEntryOpen() const noexcept { return textEditor.isVisible(); }

    void mouseMove (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    /** Dragging with Ctrl held moves ten times finer. Ctrl at the press still
        resets the value first, so a Ctrl-drag fine-tunes from the default. */
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

    static constexpr float fineDragFactor = 0.1f;
    void mouseDoubleClick (const MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void modifierKeysChanged (const ModifierKeys&) override;
    void valueChanged() override;
    double getValueFromText (const String&) override;
    String getTextFromValue (double) override;

private:
    /** What the own bubble shows: the value, or on a two-value slider the value
        of the thumb being dragged or else of the thumb nearest the mouse. */
    double getBubbleValue();
    String getBubbleText();

    void showOwnPopup();
    void placeOwnPopup();
    void commitTextEntry();
    void setValueAsOneGesture (double newValue);

    void textEditorReturnKeyPressed (TextEditor&) override;
    void textEditorEscapeKeyPressed (TextEditor&) override;
    void textEditorFocusLost (TextEditor&) override;

    bool isAAXHost = false;
    bool switchMode = false;
    // The drag's own position: it moves by a tenth of the mouse while Ctrl is held.
    Point<float> lastDragPosition, fineDragPosition;
    // On a two-value slider: true while the mouse is nearer the maximum's thumb.
    bool nearMaximumThumb = false;
    bool restrictHitArea = false;
    int hitInsetX = 0, hitInsetY = 0;
    TextEditor textEditor;
    bool textEntryEnabled = true;
    float specialValue = 0.0f;
    String specialValueText;
    String helpText;
    ContextualHelpManager* helpManager = nullptr;
    int popupPlacement = BubbleComponent::above;
    int thumbWidth = -1, thumbHeight = -1;
    bool rightClickMenu = false;
    Point<int> popupOffset;
    bool ownPopupEnabled = false;
    std::unique_ptr<PopupDisplayComponent> ownPopup;
    Component* ownPopupParent = nullptr;
    int ownPopupTimeout = 2000;
    double lastPopupClose = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXSlider)
};

} // namespace juce
