// The main list's effects on the lit picture: luminance, distance fog, bloom (with the previous
// frame's bloom of the same camera carried over), tone mapping, FXAA and the copy into the back
// buffer, or one of the debug views in place of the last three. Every effect that changes
// "HDRBuffer" reads it from "FullScreenBuffer" (a copy, or the tone mapping FXAA follows): no draw
// reads the texture it writes.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/Texture.h"

#include <array>
#include <span>

using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
constexpr std::uint8_t DistanceFogBufferSlot = 9;
constexpr unsigned DistanceFogBufferRegister = 9;
constexpr unsigned SSAOViewRegister = 16;
constexpr std::uint32_t FullScreenVertexCount = 4;

// The debug views by value 1 to 8: their PSO and whether they also read "SSAOBuffer".
struct DebugViewSpec
{
    PsoSlot myPSO;
    bool myReadsSSAO;
};
constexpr std::array<DebugViewSpec, 8> GBufferViews = {{
    {PsoSlot::AlbedoRenderPass, false},
    {PsoSlot::RoughnessRenderPass, false},
    {PsoSlot::MetalnessRenderPass, false},
    {PsoSlot::AmbientOcclusionTexturesRenderPass, true},
    {PsoSlot::AmbientOcclusionScreenSpaceRenderPass, true},
    {PsoSlot::DirectionalShadowsRenderPass, false},
    {PsoSlot::TangentNormalsRenderPass, false},
    {PsoSlot::WorldNormalsRenderPass, false},
}};
} // namespace

void GraphicsEngine::Passes::CopyIntoTarget(GraphicsEngine& anEngine, GraphicsCommandList& aList,
                                            const Texture& aSource, const Texture& aTarget)
{
    const PipelineStateObject* resample = anEngine.GetPSO(PsoSlot::Resample);
    if (!resample)
        return;
    aList.SetRenderTarget(&aTarget, nullptr);
    aList.SetPSO(*resample);
    aList.SetTexture(&aSource, 0, ShaderStageFlags::Pixel);
    aList.Draw(FullScreenVertexCount);
}

void GraphicsEngine::Passes::RenderPostProcess(GraphicsEngine& anEngine, GraphicsCommandList& aList,
                                               std::uint64_t aCameraId)
{
    Texture* hdr = anEngine.myHDRBuffer.get();
    Texture* luminance = anEngine.GetRenderTarget(RenderTargetSlot::Luminance);
    Texture* full = anEngine.GetRenderTarget(RenderTargetSlot::FullScreen);
    Texture* half = anEngine.GetRenderTarget(RenderTargetSlot::HalfScreen);
    Texture* quarter = anEngine.GetRenderTarget(RenderTargetSlot::QuarterScreen);
    Texture* quarter2 = anEngine.GetRenderTarget(RenderTargetSlot::QuarterScreen2);
    Texture* lastBloom = anEngine.GetRenderTarget(RenderTargetSlot::LastFrameBloom);
    // Initialize makes every one of them or fails; an engine without them has no picture to post.
    if (!hdr || !luminance || !full || !half || !quarter || !quarter2 || !lastBloom)
        return;

    auto fullScreenDraw = [&aList, &anEngine](const Texture& aTarget, PsoSlot aPSO) {
        const PipelineStateObject* pso = anEngine.GetPSO(aPSO);
        if (!pso)
            return false;
        aList.SetRenderTarget(&aTarget, nullptr);
        aList.SetPSO(*pso);
        return true;
    };

    // Luminance comes from the lit picture before fog and bloom change it. With fog to follow, the
    // same draw also makes the fog's copy of "HDRBuffer", one full-screen pass fewer.
    aList.MarkSection("Luminance");
    const bool fogs = anEngine.myDistanceFog != 0;
    const PipelineStateObject* luminanceAndCopy = fogs ? anEngine.GetPSO(PsoSlot::LuminanceAndCopy) : nullptr;
    if (luminanceAndCopy)
    {
        const std::array<const Texture*, 2> targets = {luminance, full};
        aList.SetRenderTargets(targets, nullptr);
        aList.SetPSO(*luminanceAndCopy);
        aList.SetTexture(hdr, 0, ShaderStageFlags::Pixel);
        aList.Draw(FullScreenVertexCount);
    }
    else if (fullScreenDraw(*luminance, PsoSlot::Luminance))
    {
        aList.SetTexture(hdr, 0, ShaderStageFlags::Pixel);
        aList.Draw(FullScreenVertexCount);
    }

    if (fogs)
    {
        aList.MarkSection("Distance fog");
        const std::array<float, 8> fog = anEngine.GetDistanceFogBufferData();
        anEngine.UpdateConstantBuffer(aList, DistanceFogBufferSlot, fog.data(), sizeof(fog), DistanceFogBufferRegister,
                                      ShaderStageFlags::Pixel);
        if (!luminanceAndCopy)
            CopyIntoTarget(anEngine, aList, *hdr, *full);
        if (fullScreenDraw(*hdr, PsoSlot::DistanceFog))
        {
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.SetTexture(anEngine.myDepthBuffer.get(), 1, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
    }

    if (anEngine.myBloom != 0)
    {
        aList.MarkSection("Bloom");
        CopyIntoTarget(anEngine, aList, *luminance, *half);
        CopyIntoTarget(anEngine, aList, *half, *quarter);
        if (fullScreenDraw(*quarter2, PsoSlot::GaussianBlurHorizontal))
        {
            aList.SetTexture(quarter, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        if (fullScreenDraw(*quarter, PsoSlot::GaussianBlurVertical))
        {
            aList.SetTexture(quarter2, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        aList.ClearRenderTarget(*half);
        aList.ClearRenderTarget(*quarter2);
        CopyIntoTarget(anEngine, aList, *quarter, *half);
        // Another camera's kept bloom is another scene's picture (the scene below a menu come on
        // top, or the menu's once the scene below is on top again): that frame glows as the
        // game's first frame does, with nothing kept.
        if (anEngine.myKeptBloomCamera != aCameraId)
            aList.ClearRenderTarget(*lastBloom);
        // The composite samples the half-size bloom as a copy into "FullScreenBuffer" would, and
        // the kept bloom is upsampled from it the same way: one full-screen copy fewer.
        if (fullScreenDraw(*hdr, PsoSlot::Bloom))
        {
            aList.SetTexture(half, 0, ShaderStageFlags::Pixel);
            aList.SetTexture(lastBloom, 1, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        // The only memory between frames: the next frame's composite reads it.
        CopyIntoTarget(anEngine, aList, *half, *lastBloom);
        anEngine.myKeptBloomCamera = aCameraId;
    }

    RenderOutputView(anEngine, aList, anEngine.myDebugRenderPass);
}

void GraphicsEngine::Passes::RenderOutputView(GraphicsEngine& anEngine, GraphicsCommandList& aList,
                                              DebugRenderPass aPass)
{
    const auto view = static_cast<std::uint8_t>(aPass);
    Texture* hdr = anEngine.myHDRBuffer.get();
    Texture* full = anEngine.GetRenderTarget(RenderTargetSlot::FullScreen);
    Texture* back = anEngine.myBackBuffer.get();

    if (view == 0)
    {
        PsoSlot toneMapper = PsoSlot::Count;
        switch (anEngine.myToneMapper)
        {
        case ToneMapper::None:
            break;
        case ToneMapper::ACES:
            toneMapper = PsoSlot::TonemapACES;
            break;
        case ToneMapper::Unreal:
            toneMapper = PsoSlot::TonemapUnreal;
            break;
        case ToneMapper::Lottes:
            toneMapper = PsoSlot::TonemapLottes;
            break;
        default:
            if (!anEngine.myHasWarnedAboutToneMapper)
            {
                anEngine.myHasWarnedAboutToneMapper = true;
                LogGraphicsEngine.Log(LogLevel::Warning,
                                      "Tone mapper {} is not one of 0 (none), 1 (ACES), 2 (Unreal) or 3 (Lottes); the "
                                      "picture is not tone mapped.",
                                      static_cast<unsigned>(anEngine.myToneMapper));
            }
            break;
        }
        const PipelineStateObject* toneMapPSO = toneMapper != PsoSlot::Count ? anEngine.GetPSO(toneMapper) : nullptr;
        const PipelineStateObject* fxaa = anEngine.GetPSO(PsoSlot::FXAA);
        const bool antiAliases = anEngine.myFXAA == FXAAMode::On && fxaa;
        // With FXAA to follow, tone mapping writes straight into "FullScreenBuffer", which is what
        // FXAA's copy would have put there: both targets end as after the two copies, two
        // full-screen passes fewer.
        if (toneMapPSO)
        {
            aList.MarkSection("Tone map");
            if (!antiAliases)
                CopyIntoTarget(anEngine, aList, *hdr, *full);
            aList.SetRenderTarget(antiAliases ? full : hdr, nullptr);
            aList.SetPSO(*toneMapPSO);
            aList.SetTexture(antiAliases ? hdr : full, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        if (antiAliases)
        {
            aList.MarkSection("FXAA");
            if (!toneMapPSO)
                CopyIntoTarget(anEngine, aList, *hdr, *full);
            // The two-target form writes the back buffer too, in place of the copy after it; a
            // back buffer of another size takes the scaling copy.
            const PipelineStateObject* fxaaBoth =
                back->GetSize() == hdr->GetSize() ? anEngine.GetPSO(PsoSlot::FXAABackBuffer) : nullptr;
            const std::array<const Texture*, 2> targets = {hdr, back};
            aList.SetRenderTargets(std::span(targets).first(fxaaBoth ? 2 : 1), nullptr);
            aList.SetPSO(fxaaBoth ? *fxaaBoth : *fxaa);
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
            if (fxaaBoth)
                return;
        }
        aList.MarkSection("Copy to back buffer");
        CopyIntoTarget(anEngine, aList, *hdr, *back);
        return;
    }
    if (view >= DebugRenderPassCount)
        return;
    aList.MarkSection("Debug view");

    if (view <= GBufferViews.size())
    {
        const DebugViewSpec& spec = GBufferViews[view - 1];
        const PipelineStateObject* pso = anEngine.GetPSO(spec.myPSO);
        if (pso && anEngine.myGBuffer)
        {
            aList.SetRenderTarget(back, nullptr);
            aList.SetPSO(*pso);
            aList.SetGBufferShaderResources(*anEngine.myGBuffer, 0, ShaderStageFlags::Pixel);
            if (spec.myReadsSSAO)
                aList.SetTexture(anEngine.GetRenderTarget(RenderTargetSlot::SSAO), SSAOViewRegister,
                                 ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
    }
    else
    {
        // 9 the luminance, 10 the bloom kept from the last frame that ran it.
        const Texture* source =
            anEngine.GetRenderTarget(view == 9 ? RenderTargetSlot::Luminance : RenderTargetSlot::LastFrameBloom);
        if (source)
            CopyIntoTarget(anEngine, aList, *source, *back);
    }
    aList.ClearPSOOverride();
}
