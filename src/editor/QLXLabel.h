#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's label. An italic font whose typeface has no italic face
    of its own (the embedded one has none) would draw exactly as the plain
    one, so the label slants such text itself, about its centre. */
class QLXLabel : public Label
{
public:
    using Label::Label;

    void paint (Graphics& g) override
    {
        if (getFont().isItalic() && ! typefaceIsSlanted())
        {
            const auto centre = getLocalBounds().getCentre().toFloat();
            g.addTransform (AffineTransform::translation (-centre.x, -centre.y)
                                .followedBy (AffineTransform::shear (-slant, 0.0f))
                                .translated (centre.x, centre.y));
        }

        Label::paint (g);
    }

private:
    static constexpr float slant = 0.2f;

    bool typefaceIsSlanted() const
    {
        const auto typeface = getFont().getTypefacePtr();
        const auto style = typeface != nullptr ? typeface->getStyle() : String();
        return style.containsIgnoreCase ("italic") || style.containsIgnoreCase ("oblique");
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXLabel)
};

} // namespace juce
