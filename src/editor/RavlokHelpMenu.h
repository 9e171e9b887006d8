#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Fills the help button's menu: the animation switch, the manual, and a grey
    line naming the plug-in format and version. */
class RavlokHelpMenu
{
public:
    static constexpr int enableAnimationItemId = 1;
    static constexpr int openManualItemId = 2;
    static constexpr int formatLineItemId = 3;
    static constexpr juce::uint32 formatLineColour = 0xFF808080;

    struct Actions
    {
        bool animationEnabled = false;
        std::function<void()> toggleAnimation; // asked to switch to !animationEnabled
        std::function<void()> openManual;
    };

    /** Clears the menu and fills it. */
    static void build (juce::PopupMenu& menu, const Actions& actions, const juce::String& formatLine);

    /** The host format's name as users know it, "Unknown" for an unlisted wrapper. */
    static juce::String formatName (juce::AudioProcessor::WrapperType);

    /** E.g. "Audio Unit 64-bit v1.0.1". */
    static juce::String formatLine (juce::AudioProcessor::WrapperType, const juce::String& version);
};
