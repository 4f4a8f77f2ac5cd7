/*
 * Checks how the renderer's settings are chosen: the name reported by the GL context is sorted
 * into a kind of device, and that kind together with the screen size gives multisampling, shadow
 * and scale settings. Both steps are plain functions of their arguments, so no window or context
 * is needed here.
 */
#include "platform/render/RenderProfile.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(RenderProfile, TheContextsRendererNameTellsTheDevice) {
    struct Case {
        const char* name;
        bool gles;
        RenderDevice device;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, RenderDevice::Software},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, RenderDevice::Software},
        {"softpipe", false, RenderDevice::Software},
        {"Mesa DRI swrast", false, RenderDevice::Software},
        {"Google SwiftShader", true, RenderDevice::Software},
        {"Adreno (TM) 640", true, RenderDevice::Phone},
        {"Mali-G78", true, RenderDevice::Phone},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false, RenderDevice::Desktop},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false, RenderDevice::Desktop},
    };
    // A software name wins over the GLES flag, as the two llvmpipe rows show. The word LLVM alone
    // must not decide, because the radeonsi driver's name contains it too and is a desktop card.
    for (const Case& c : cases) EXPECT_EQ(ClassifyRenderDevice(c.name, c.gles), c.device) << c.name;
}

TEST(RenderProfile, ASoftwareRasteriserGetsNoMultisamplingASmallerShadowMapAndOneShadowTap) {
    // Software and phone get the same screen, so the differences between them come from the device
    // alone.
    const GlRendererSettings software = RenderSettingsFor(RenderDevice::Software, 540, 960);
    const GlRendererSettings phone = RenderSettingsFor(RenderDevice::Phone, 540, 960);
    const GlRendererSettings desktop = RenderSettingsFor(RenderDevice::Desktop, 1080, 1920);
    EXPECT_EQ(software.msaaSamples, 0);
    EXPECT_EQ(software.shadowFilterTaps, 1);
    EXPECT_EQ(phone.shadowFilterTaps, 16);
    EXPECT_LT(software.shadowMapSize, phone.shadowMapSize);
    EXPECT_GT(phone.msaaSamples, 0);
    EXPECT_EQ(desktop.shadowMapSize, 2048);
    EXPECT_EQ(desktop.shadowFilterTaps, 16);
}

TEST(RenderProfile, TheShadowMapFollowsTheScreenWithinBounds) {
    struct Case {
        RenderDevice device;
        int width, height, size;
    } cases[] = {
        {RenderDevice::Software, 540, 960, 512},    {RenderDevice::Software, 1080, 1920, 512},
        {RenderDevice::Software, 1600, 2560, 1024}, {RenderDevice::Software, 300, 400, 512},
        {RenderDevice::Phone, 540, 960, 2048},      {RenderDevice::Phone, 200, 200, 512},
        {RenderDevice::Desktop, 320, 240, 1024},
    };
    // Both inputs count: at 540x960 software gets 512 and a phone 2048, while software itself
    // moves up to 1024 at 1600x2560.
    for (const Case& c : cases)
        EXPECT_EQ(RenderSettingsFor(c.device, c.width, c.height).shadowMapSize, c.size) << c.width << "x" << c.height;
}

TEST(RenderProfile, ASoftwareRasteriserDrawsTheSceneWithAboutTheSamePixelsOnAnyScreenAndOnlyItAdapts) {
    struct Case {
        RenderDevice device;
        int width, height;
        float scale, lowest;
    } cases[] = {
        {RenderDevice::Software, 360, 640, 1.f, 1.f},     {RenderDevice::Software, 540, 960, 0.76f, 0.67f},
        {RenderDevice::Software, 1080, 1920, 0.5f, 0.5f}, {RenderDevice::Phone, 1080, 1920, 1.f, 1.f},
        {RenderDevice::Desktop, 1080, 1920, 1.f, 1.f},
    };
    // Taken per side, 0.67 of 540x960 is about 360x640, the size that software draws at full
    // scale. Where scale and lowest are equal there is no room to adapt, so in this table only the
    // 540x960 row has a range, from 0.76 down to 0.67.
    for (const Case& c : cases) {
        const GlRendererSettings s = RenderSettingsFor(c.device, c.width, c.height);
        EXPECT_NEAR(s.renderScale, c.scale, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(s.lowestRenderScale, c.lowest, 0.01f) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace tw
