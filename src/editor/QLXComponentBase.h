#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Base of every framework component: it carries the editor's scale, which a
    change passes down the whole tree of framework components. */
class QLXComponentBase : public Component
{
public:
    QLXComponentBase() = default;

    /** Stores a new scale and hands it to every direct child that is a framework component. */
    virtual void setScale (float newScale);
    float getScale() const noexcept { return scale; }

    void setBackgroundColour (Colour colour);
    void setFillsBackground (bool shouldFill);

    void paint (Graphics&) override;

    /** Font height, in design pixels, of the smallest text a user has to read (menus,
        selectors, captions): its capitals stay at least 8 screen pixels tall at the
        smallest window size. The panel artwork draws its captions at this height too. */
    static constexpr float readableFontHeight = 35.0f;

    /** A design value in pixels at a scale, rounded to nearest with ties to even. */
    static int scaled (float designValue, float scale) noexcept;
    static Rectangle<int> scaled (Rectangle<float> design, float scale) noexcept;

    int scaled (float designValue) const noexcept { return scaled (designValue, scale); }
    Rectangle<int> scaled (Rectangle<float> design) const noexcept { return scaled (design, scale); }

protected:
    float scale = 1.0f;
    Colour backgroundColour;
    bool fillsBackground = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXComponentBase)
};

} // namespace juce
