#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QLX
{

/** A clip lamp: it lights when a level reaches full scale, stays lit for a
    number of 1 ms ticks, and goes dark early when clicked. */
class ClippingIndicatorComponent : public juce::Component,
                                   public juce::Timer
{
public:
    static constexpr int tickIntervalMs = 1;

    ClippingIndicatorComponent (const juce::Image& litPicture, const juce::Image& unlitPicture);
    ~ClippingIndicatorComponent() override;

    /** Feeds the latest peak level (linear, 1.0 = 0 dBFS); called on every editor tick. */
    void update (float level);

    void setHoldTicks (int ticks) noexcept { holdTicks = ticks; }
    int getHoldTicks() const noexcept { return holdTicks; }
    void setLatched (bool shouldLatch) noexcept { latched = shouldLatch; }
    bool isLatched() const noexcept { return latched; }

    /** Only the centre takes clicks: the border of insetX × insetY lets them through. */
    void setRestrictedHitArea (bool restrict, int insetX, int insetY) noexcept;

    bool isLit() const noexcept { return lit; }
    bool isCountdownActive() const noexcept { return countdownActive; }
    int getRemainingTicks() const noexcept { return counter; }
    const juce::Image& getShownPicture() const noexcept { return picture.getImage(); }

    /** Counts the hold time down; the lamp's own 1 ms timer calls it. */
    void timerCallback() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

private:
    void show (bool shouldBeLit);

    juce::ImageComponent picture;
    juce::Image litPicture, unlitPicture;
    bool lit = false;
    bool latched = true;
    int holdTicks = 0;
    bool countdownActive = false;
    int counter = 0;
    bool restrictHitArea = false;
    int hitInsetX = 0, hitInsetY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClippingIndicatorComponent)
};

} // namespace QLX
