/*
 * Decides whether a typed name may become a file or folder name, and words the reason when it may
 * not. isSafe judges the tidied name, while describeProblem judges the name as given, so " Lead "
 * passes the first and is refused by the second.
 */
#include "PresetNames.h"

namespace PresetNames
{
namespace
{
// Compares the part before the first dot, in upper case: "com3.old" becomes COM3 and is refused,
// while COM10 has five characters and passes.
bool isReservedDeviceName (const juce::String& name)
{
    // Windows refuses these as file names whatever their extension, so a
    // preset saved under one could never be copied to such a machine.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    for (const auto* reserved : { "CON", "PRN", "AUX", "NUL", "CLOCK$" })
        if (stem == reserved)
            return true;

    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return juce::CharacterFunctions::isDigit (stem[3]);

    return false;
}
} // namespace

juce::String tidy (const juce::String& typedName)
{
    return typedName.trim();
}

bool isSafe (const juce::String& typedName)
{
    const auto name = tidy (typedName);

    if (name.isEmpty() || name.startsWithChar ('.') || name.endsWithChar ('.'))
        return false;

    // Counted in bytes, not characters: 100 letters of two bytes each fit exactly, 101 make 202
    // and fail.
    if ((int) name.getNumBytesAsUTF8() > maxNameBytes)
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            return false;

        if (juce::String ("/\\:*?\"<>|").containsChar (c))
            return false;
    }

    return ! isReservedDeviceName (name);
}
juce::String describeProblem (const juce::String& name)
{
    if (name.isEmpty())
        return "the name is empty";

    if (name != tidy (name))
        return "the name begins or ends with a space";

    if (name.startsWithChar ('.') || name.endsWithChar ('.'))
        return "the name begins or ends with a dot";

    if (name.containsAnyOf ("/\\:*?\"<>|"))
        return "the name contains one of / \\ : * ? \" < > |";

    if ((int) name.getNumBytesAsUTF8() > maxNameBytes)
        return "the name is longer than " + juce::String (maxNameBytes) + " bytes (" + juce::String ((int) name.getNumBytesAsUTF8())
               + " typed)";

    if (isReservedDeviceName (name))
        return "the name is reserved by Windows for a device";

    // The other rules of isSafe are covered above, so a refusal here means a control character; a
    // new rule there needs its own message before this line.
    if (! isSafe (name))
        return "the name holds a control character";

    return {};
}
} // namespace PresetNames
