// The main list's effects on the lit picture: luminance, distance fog, bloom (with the previous
// frame's bloom carried over), tone mapping, FXAA and the copy into the back buffer, or one of the
// debug views in place of the last three. Every effect that changes "HDRBuffer" reads a copy of it
// in "FullScreenBuffer": no draw reads the texture it writes.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/Texture.h"

using Logger::LogLevel;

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

void GraphicsEngine::CopyIntoTarget(GraphicsCommandList& aList, const Texture& aSource, const Texture& aTarget)
{
    const PipelineStateObject* resample = GetPSO(PsoSlot::Resample);
    if (!resample)
        return;
    aList.SetRenderTarget(&aTarget, nullptr);
    aList.SetPSO(*resample);
    aList.SetTexture(&aSource, 0, ShaderStageFlags::Pixel);
    aList.Draw(FullScreenVertexCount);
}

void GraphicsEngine::RenderPostProcess(GraphicsCommandList& aList)
{
    Texture* hdr = myHDRBuffer.get();
    Texture* luminance = GetRenderTarget(RenderTargetSlot::Luminance);
    Texture* full = GetRenderTarget(RenderTargetSlot::FullScreen);
    Texture* half = GetRenderTarget(RenderTargetSlot::HalfScreen);
    Texture* quarter = GetRenderTarget(RenderTargetSlot::QuarterScreen);
    Texture* quarter2 = GetRenderTarget(RenderTargetSlot::QuarterScreen2);
    Texture* lastBloom = GetRenderTarget(RenderTargetSlot::LastFrameBloom);
    // Initialize makes every one of them or fails; an engine without them has no picture to post.
    if (!hdr || !luminance || !full || !half || !quarter || !quarter2 || !lastBloom)
        return;

    auto fullScreenDraw = [&aList, this](const Texture& aTarget, PsoSlot aPSO) {
        const PipelineStateObject* pso = GetPSO(aPSO);
        if (!pso)
            return false;
        aList.SetRenderTarget(&aTarget, nullptr);
        aList.SetPSO(*pso);
        return true;
    };

    // Luminance comes from the lit picture before fog and bloom change it.
    if (fullScreenDraw(*luminance, PsoSlot::Luminance))
    {
        aList.SetTexture(hdr, 0, ShaderStageFlags::Pixel);
        aList.Draw(FullScreenVertexCount);
    }

    if (myDistanceFog != 0)
    {
        const std::array<float, 8> fog = GetDistanceFogBufferData();
        UpdateConstantBuffer(aList, DistanceFogBufferSlot, fog.data(), sizeof(fog), DistanceFogBufferRegister,
                             ShaderStageFlags::Pixel);
        CopyIntoTarget(aList, *hdr, *full);
        if (fullScreenDraw(*hdr, PsoSlot::DistanceFog))
        {
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.SetTexture(myDepthBuffer.get(), 1, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
    }

    if (myBloom != 0)
    {
        CopyIntoTarget(aList, *luminance, *half);
        CopyIntoTarget(aList, *half, *quarter);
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
        CopyIntoTarget(aList, *quarter, *half);
        CopyIntoTarget(aList, *half, *full);
        if (fullScreenDraw(*hdr, PsoSlot::Bloom))
        {
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.SetTexture(lastBloom, 1, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        // The only memory between frames: the next frame's composite reads it.
        CopyIntoTarget(aList, *full, *lastBloom);
    }

    RenderOutputView(aList, myDebugRenderPass);
}

void GraphicsEngine::RenderOutputView(GraphicsCommandList& aList, std::uint8_t aView)
{
    Texture* hdr = myHDRBuffer.get();
    Texture* full = GetRenderTarget(RenderTargetSlot::FullScreen);
    Texture* back = myBackBuffer.get();

    if (aView == 0)
    {
        PsoSlot toneMapper = PsoSlot::Count;
        switch (myToneMapper)
        {
        case 0:
            break;
        case 1:
            toneMapper = PsoSlot::TonemapACES;
            break;
        case 2:
            toneMapper = PsoSlot::TonemapUnreal;
            break;
        case 3:
            toneMapper = PsoSlot::TonemapLottes;
            break;
        default:
            if (!myHasWarnedAboutToneMapper)
            {
                myHasWarnedAboutToneMapper = true;
                LogGraphicsEngine.Log(LogLevel::Warning,
                                      "Tone mapper {} is not one of 0 (none), 1 (ACES), 2 (Unreal) or 3 (Lottes); the "
                                      "picture is not tone mapped.",
                                      static_cast<unsigned>(myToneMapper));
            }
            break;
        }
        const PipelineStateObject* toneMapPSO = toneMapper != PsoSlot::Count ? GetPSO(toneMapper) : nullptr;
        if (toneMapPSO)
        {
            CopyIntoTarget(aList, *hdr, *full);
            aList.SetRenderTarget(hdr, nullptr);
            aList.SetPSO(*toneMapPSO);
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        const PipelineStateObject* fxaa = GetPSO(PsoSlot::FXAA);
        if (myFXAA == 1 && fxaa)
        {
            CopyIntoTarget(aList, *hdr, *full);
            aList.SetRenderTarget(hdr, nullptr);
            aList.SetPSO(*fxaa);
            aList.SetTexture(full, 0, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
        CopyIntoTarget(aList, *hdr, *back);
        return;
    }
    if (aView >= DebugRenderPassCount)
        return;

    if (aView <= GBufferViews.size())
    {
        const DebugViewSpec& spec = GBufferViews[aView - 1];
        const PipelineStateObject* pso = GetPSO(spec.myPSO);
        if (pso && myGBuffer)
        {
            aList.SetRenderTarget(back, nullptr);
            aList.SetPSO(*pso);
            aList.SetGBufferShaderResources(*myGBuffer, 0, ShaderStageFlags::Pixel);
            if (spec.myReadsSSAO)
                aList.SetTexture(GetRenderTarget(RenderTargetSlot::SSAO), SSAOViewRegister, ShaderStageFlags::Pixel);
            aList.Draw(FullScreenVertexCount);
        }
    }
    else
    {
        // 9 the luminance, 10 the bloom kept from the last frame that ran it.
        const Texture* source = GetRenderTarget(aView == 9 ? RenderTargetSlot::Luminance : RenderTargetSlot::LastFrameBloom);
        if (source)
            CopyIntoTarget(aList, *source, *back);
    }
    aList.ClearPSOOverride();
}
