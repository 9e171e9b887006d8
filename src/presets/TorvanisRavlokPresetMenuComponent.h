#pragma once

#include "TorvanisPresetMenuComponent.h"

/** The product preset bar with Torvanis Ravlok's layout, in design units of
    a 620 x 120 bar times the bar's scale. */
class TorvanisRavlokPresetMenuComponent : public TorvanisPresetMenuComponent
{
public:
    using TorvanisPresetMenuComponent::TorvanisPresetMenuComponent;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvanisRavlokPresetMenuComponent)
};
