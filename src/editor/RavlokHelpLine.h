#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** Drives the help label at the bottom of the panel: entering a control shows
    its text, leaving it empties the label. The editor attaches every control
    whose mouse events it follows; a control without text leaves the label as it is. */
class RavlokHelpLine : private juce::MouseListener
{
public:
    explicit RavlokHelpLine (juce::Label& helpLabel);
    ~RavlokHelpLine() override;

    /** Follows the control (and its children) with the given text, which may be empty. */
    void attach (juce::Component& control, const juce::String& text);
    void detach (juce::Component& control);

    /** The text attached to a control, empty when it has none or is not attached. */
    juce::String getTextFor (const juce::Component& control) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    using Entry = std::pair<juce::Component::SafePointer<juce::Component>, juce::String>;

    const Entry* findEntry (juce::Component* eventComponent) const;

    juce::Label& label;
    std::map<const juce::Component*, Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokHelpLine)
};
