/*
 * Checks two text classifiers behind the renderer choice: one recognises software rasterisers by
 * name, the other turns an override text into an Override.
 */
#include "editor/RavlokRendererChoice.h"

#include <gtest/gtest.h>

using RavlokRendererChoice::Override;

TEST (RendererChoice, SoftwareRasterisersAreToldFromGraphicsCards)
{
    // The AMD name contains "LLVM" too, so that word alone must not count as software. An empty
    // name counts as hardware.
    const std::pair<const char*, bool> renderers[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "softpipe", true },
        { "Software Rasterizer", true },
        { "Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false },
        { "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false },
        { "", false },
    };

    for (const auto& [name, software] : renderers)
        EXPECT_EQ (RavlokRendererChoice::isSoftwareRenderer (name), software) << name;
}

TEST (RendererChoice, TheEnvironmentOverrideReadsItsWords)
{
    // Case and surrounding spaces are ignored; empty or unknown text means no override.
    const std::pair<const char*, Override> texts[] = {
        { "on", Override::alwaysOpenGL },
        { " 1 ", Override::alwaysOpenGL },
        { "OFF", Override::neverOpenGL },
        { "0", Override::neverOpenGL },
        { "probe", Override::probe },
        { "", Override::none },
        { "yes please", Override::none },
    };

    for (const auto& [text, expected] : texts)
        EXPECT_EQ (RavlokRendererChoice::parseOverride (text), expected) << '"' << text << '"';
}
