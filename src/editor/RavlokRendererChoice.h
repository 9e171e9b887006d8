#pragma once

#include <juce_core/juce_core.h>

/** Whether the editor draws through OpenGL or with JUCE's own renderer.

    OpenGL pays off on a graphics card. On a software rasteriser (Mesa's
    llvmpipe on a machine without a GPU driver, a virtual display) it is the
    most expensive way to draw: every frame composites and presents the
    whole window, while JUCE's own renderer puts only the changed region on
    screen. So the editor uses OpenGL where a GPU may be present, and drops
    it again when the context turns out to be a software one.

    RAVLOK_OPENGL in the environment overrides the choice, for checks of
    every path and for comparing them: "on" keeps OpenGL whatever it is,
    "off" never uses it, "probe" attaches it even without a device node and
    keeps it only if it is not a software rasteriser.
*/
namespace RavlokRendererChoice
{
enum class Override
{
    none,
    alwaysOpenGL,
    neverOpenGL,
    probe
};

/** The override the environment variable asks for. */
Override overrideFromEnvironment();

/** Reads an override from the variable's text: "on"/"1", "off"/"0", "probe". */
Override parseOverride (const juce::String& text);

/** False when no GPU device node exists, so OpenGL could only be software. */
bool mayHaveGraphicsHardware();

/** True for the renderer names of the software rasterisers (GL_RENDERER). */
bool isSoftwareRenderer (const juce::String& rendererName);

/** Whether to attach an OpenGL context at all. */
bool shouldAttachOpenGL();
} // namespace RavlokRendererChoice
