#pragma once

#include "QLXComponentBase.h"

namespace juce
{

/** Root of the editor: the top bar over the view container, both in design
    units times the editor's scale. */
class QLXMainContainerComponent : public QLXComponentBase
{
public:
    QLXMainContainerComponent (Component& topBar, Component& viewContainer);

    void setDesignSize (int width, int height, int topBarHeightToUse) noexcept;

    void resized() override;

private:
    Component& topBar;
    Component& viewContainer;
    int designWidth = 0, designHeight = 0, topBarHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXMainContainerComponent)
};

} // namespace juce
