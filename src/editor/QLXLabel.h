#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The framework's label. */
class QLXLabel : public Label
{
public:
    using Label::Label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXLabel)
};

} // namespace juce
