/*
 * Builds a popup menu from a set of callbacks and a line of text, and composes that line from the
 * wrapper type and a version. The caller makes the line with formatLine first and passes it to
 * build. Choosing an item runs the callback stored in it.
 */
#include "RavlokHelpMenu.h"

void RavlokHelpMenu::build (juce::PopupMenu& menu, const Actions& actions, const juce::String& formatLine)
{
    menu.clear();

    juce::PopupMenu::Item animation ("Enable animation");
    // The tick is fixed at this moment from animationEnabled, so the menu has to be built again to
    // show a later change.
    animation.setID (enableAnimationItemId).setTicked (actions.animationEnabled).setAction (actions.toggleAnimation);
    menu.addItem (std::move (animation));

    juce::PopupMenu::Item manual ("Open manual");
    manual.setID (openManualItemId).setAction (actions.openManual);
    menu.addItem (std::move (manual));

    menu.addSeparator();

    // Enabled but without an action: a disabled item would be drawn at half
    // opacity instead of in its own grey.
    juce::PopupMenu::Item info (formatLine);
    info.setID (formatLineItemId).setColour (juce::Colour (formatLineColour));
    menu.addItem (std::move (info));
}

juce::String RavlokHelpMenu::formatName (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_Undefined:
            return "Undefined";
        case juce::AudioProcessor::wrapperType_VST:
            return "VST";
        case juce::AudioProcessor::wrapperType_VST3:
            return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return "Audio Unit";
        case juce::AudioProcessor::wrapperType_AudioUnitv3:
            return "Audio Unit v3";
        case juce::AudioProcessor::wrapperType_AAX:
            return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone:
            return "Standalone";
        case juce::AudioProcessor::wrapperType_LV2:
            return "LV2";
        // Unity shares the fallback, so it reads "Unknown" like a type that has no case here.
        case juce::AudioProcessor::wrapperType_Unity:
        default:
            return "Unknown";
    }
}

juce::String RavlokHelpMenu::formatLine (juce::AudioProcessor::WrapperType type, const juce::String& version)
{
    // The bit width is fixed text, not measured: wrapperType_VST3 with version "1.2.0" gives "VST3
    // 64-bit v1.2.0".
    return formatName (type) + " 64-bit v" + version;
}
