#pragma once

#include "QLXComponentBase.h"
#include "QLXImageButton.h"
#include "QLXPictureComponent.h"

namespace juce
{

/** The tip card shown over the panel when the editor opens, with a
    don't-show-again toggle. A click outside the card or on its close box hides it. */
class WelcomeViewComponent : public QLXComponentBase
{
public:
    static constexpr float toggleX = 934.0f, toggleY = 914.0f;

    static Rectangle<float> designCard() noexcept { return { 578.0f, 484.0f, 1078.0f, 565.0f }; }
    static Rectangle<float> designCloseBox() noexcept { return { 1595.0f, 484.0f, 60.0f, 64.0f }; }

    /** The overlay picture is given by its PNG bytes: it is decoded only once
        the view shows, at the size it is shown at. */
    WelcomeViewComponent (const void* overlayData, int overlaySize, const Image& toggleOff, const Image& toggleOn);

    /** The don't-show-again toggle; on means the next editor does not show the view. */
    bool isDontShowAgainOn() const { return toggle.getToggleState(); }
    void setDontShowAgain (bool on) { toggle.setToggleState (on, dontSendNotification); }
    QLXImageButton& getToggle() noexcept { return toggle; }

    /** The editor's first tick: unless the toggle is on, covers the given
        bounds, comes to the front and shows. Acts once per view; true when it showed. */
    bool showOnce (Rectangle<int> editorBounds);

    /** The card and close box in pixels at the current scale. */
    Rectangle<int> getCardBounds() const noexcept { return card; }
    Rectangle<int> getCloseBoxBounds() const noexcept { return closeBox; }

    void setScale (float newScale) override;
    void resized() override;
    void mouseDown (const MouseEvent&) override;

private:
    QLXPictureComponent picture;
    QLXImageButton toggle { "dontShowAgain" };
    Rectangle<int> card, closeBox;
    bool offered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WelcomeViewComponent)
};

} // namespace juce
