#pragma once

#include <juce_core/juce_core.h>

/** Rules for the names users type for banks and presets, and for the file
    names met while importing. A name that passes becomes exactly one path
    component, so it can never lead the store out of its folder. */
namespace PresetNames
{
/** The name with surrounding white space removed: what the store uses. */
juce::String tidy (const juce::String& typedName);

/** True when the tidied name is a usable single file or folder name on every
    platform: not empty, no path separators or characters that some file
    systems forbid, no control characters, no leading dot (which would also
    cover "." and ".."), no trailing dot, not a reserved device name, and
    short enough to leave room for the extension. */
bool isSafe (const juce::String& typedName);

/** Empty when the name is exactly a safe name (isSafe, and nothing for tidy
    to remove); otherwise why it is not, in words for the user. */
juce::String describeProblem (const juce::String& name);

/** How many UTF-8 bytes a name may take, leaving room for the extension. */
constexpr int maxNameBytes = 200;
} // namespace PresetNames
