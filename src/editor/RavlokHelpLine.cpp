/*
 * Listens to the mouse on attached controls and writes their texts to one label. Entries are keyed
 * by the control's address and also hold a SafePointer, which turns null when the control is
 * deleted. Enter and exit both go through findEntry to get from the component under the mouse to
 * its attached control.
 */
#include "RavlokHelpLine.h"

RavlokHelpLine::RavlokHelpLine (juce::Label& helpLabel) :
    label (helpLabel) {}

RavlokHelpLine::~RavlokHelpLine()
{
    for (auto& [key, entry] : entries)
        if (auto* control = entry.first.getComponent())
            control->removeMouseListener (this);
}

void RavlokHelpLine::attach (juce::Component& control, const juce::String& text)
{
    if (entries.find (&control) == entries.end())
        // Nested, so that a combo box's label or a slider's parts count as the control.
        control.addMouseListener (this, true);
    entries[&control] = { juce::Component::SafePointer<juce::Component> (&control), text };
}

void RavlokHelpLine::detach (juce::Component& control)
{
    control.removeMouseListener (this);
    entries.erase (&control);
}

juce::String RavlokHelpLine::getTextFor (const juce::Component& control) const
{
    const auto it = entries.find (&control);
    return it == entries.end() ? juce::String() : it->second.second;
}

const RavlokHelpLine::Entry* RavlokHelpLine::findEntry (juce::Component* c) const
{
    // The event may name a nested child without an entry, so the search climbs until an attached
    // ancestor is found.
    for (; c != nullptr; c = c->getParentComponent())
    {
        const auto it = entries.find (c);
        if (it != entries.end() && it->second.first != nullptr)
            return &it->second;
    }
    return nullptr;
}

void RavlokHelpLine::mouseEnter (const juce::MouseEvent& e)
{
    if (const auto* entry = findEntry (e.eventComponent); entry != nullptr && entry->second.isNotEmpty())
        label.setText (entry->second, juce::dontSendNotification);
}

void RavlokHelpLine::mouseExit (const juce::MouseEvent& e)
{
    // Exit clears even when the control's own text is empty. Moving between parts of one control
    // clears the label, then the next enter fills it again.
    if (findEntry (e.eventComponent) != nullptr)
        label.setText ({}, juce::dontSendNotification);
}
