/*
 * Decides whether to attach OpenGL. shouldAttachOpenGL asks the environment variable first and
 * looks at the machine just when that gives no decision. isSoftwareRenderer judges a renderer by
 * its name instead.
 */
#include "RavlokRendererChoice.h"

namespace RavlokRendererChoice
{
Override parseOverride (const juce::String& text)
{
    // Case and outer spaces do not matter: " ON " counts as "on". An unset or unknown value falls
    // through to none.
    const auto value = text.trim().toLowerCase();
    if (value == "on" || value == "1")
        return Override::alwaysOpenGL;
    if (value == "off" || value == "0")
        return Override::neverOpenGL;
    if (value == "probe")
        return Override::probe;
    return Override::none;
}

Override overrideFromEnvironment()
{
    return parseOverride (juce::SystemStats::getEnvironmentVariable ("RAVLOK_OPENGL", {}));
}

bool mayHaveGraphicsHardware()
{
#if JUCE_LINUX || JUCE_BSD
    // Mesa asked for software rendering gives nothing else.
    const auto forcedSoftware = juce::SystemStats::getEnvironmentVariable ("LIBGL_ALWAYS_SOFTWARE", {}).trim();
    // A value of "0" or "false" counts as not forced, so the device checks still run.
    if (forcedSoftware.isNotEmpty() && forcedSoftware != "0" && ! forcedSoftware.equalsIgnoreCase ("false"))
        return false;

    // Hardware OpenGL needs a DRM device node, or the proprietary driver's own.
    const juce::File dri ("/dev/dri");
    // The directory alone is no proof; it must contain at least one entry.
    if (dri.isDirectory() && dri.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") > 0)
        return true;
    return juce::File ("/dev/nvidiactl").exists() || juce::File ("/dev/nvidia0").exists();
#else
    return true;
#endif
}

bool isSoftwareRenderer (const juce::String& rendererName)
{
    // Matched as parts of the name, since renderer strings often carry version details after it.
    for (const auto* name : { "llvmpipe", "softpipe", "software rasterizer", "swrast", "lavapipe", "microsoft basic render" })
        if (rendererName.containsIgnoreCase (name))
            return true;
    return false;
}

bool shouldAttachOpenGL()
{
    switch (overrideFromEnvironment())
    {
        case Override::alwaysOpenGL:
        // A probe needs OpenGL attached too, so it skips the hardware check.
        case Override::probe:
            return true;
        case Override::neverOpenGL:
            return false;
        case Override::none:
            break;
    }
    return mayHaveGraphicsHardware();
}
} // namespace RavlokRendererChoice
