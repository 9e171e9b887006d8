#pragma once

#include "../editor/QLXArrowButton.h"
#include "../editor/QLXComponentBase.h"
#include "../editor/QLXLabel.h"

#include <functional>

/** The framework preset bar's widget: previous arrow, name label, next arrow.
    What the arrows, an edit of the name and a click on the name do is up to
    the owner, through the four callbacks. */
class PresetSelectionComponent : public juce::QLXComponentBase,
                                 private juce::Button::Listener,
                                 private juce::Label::Listener
{
public:
    PresetSelectionComponent();
    ~PresetSelectionComponent() override;

    std::function<void()> onPrevious, onNext;
    std::function<void (const juce::String& newText)> onTextEdited;
    std::function<void (const juce::MouseEvent&)> onLabelMouseDown;

    juce::Label& getLabel() noexcept { return label; }
    juce::Button& getPreviousButton() noexcept { return previous; }
    juce::Button& getNextButton() noexcept { return next; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;

    juce::QLXArrowButton previous { "prev", 0.5f };
    juce::QLXLabel label;
    juce::QLXArrowButton next { "next", 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelectionComponent)
};
