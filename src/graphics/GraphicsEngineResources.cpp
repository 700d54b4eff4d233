// GraphicsEngine::Initialize: everything the frame's passes share, made once at start-up on the
// main thread.

#include "graphics/GraphicsEngine.h"

#include "assets/AssetRegistry.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/records/VertexLayouts.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/Texture.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using CommonUtilities::Vector2;
using CommonUtilities::Vector4;
using Logger::LogLevel;

namespace
{
// Names every shader LoadStartupShaders asks the registry for, each keyed by the same string the
// pipeline-state tables use. A stage named in a PsoSpec but missing here is never found, so its
// pipeline state fails. Keep the size in the type equal to the number of names, since std::array
// fills any missing entries with null pointers.
constexpr std::array<const char*, 38> ShaderNames = {
    "FullTexture_VS",
    "Shadow_GS",
    "Environment_PS",
    "BRDF_LUT_PS",
    "Deferred_AmbientLight_PS",
    "Deferred_DirectionalLight_PS",
    "Deferred_PointLight_PS",
    "Deferred_SpotLight_PS",
    "Effects_PS",
    "Luminance_PS",
    "Resample_PS",
    "Bloom_PS",
    "SSAO_PS",
    "SSAOBlur_Horizontal_PS",
    "SSAOBlur_Vertical_PS",
    "FXAA_PS",
    "DistanceFog_PS",
    "GaussianBlur_Horizontal_PS",
    "GaussianBlur_Vertical_PS",
    "Tonemap_Lottes_PS",
    "Tonemap_ACES_PS",
    "Tonemap_Unreal_PS",
    "Tonemap_Linear_PS",
    "VideoPlayer_PS",
    "RenderPass_Albedo_PS",
    "RenderPass_Rougness_PS",
    "RenderPass_Metalness_PS",
    "RenderPass_AmbientOcclusionTextures_PS",
    "RenderPass_AmbientOcclusionScreenSpace_PS",
    "RenderPass_DirectionalShadows_PS",
    "RenderPass_TangentNormals_PS",
    "RenderPass_WorldNormals_PS",
    "Debug_Lines_VS",
    "Debug_Lines_GS",
    "Debug_Lines_PS",
    "PlayerSeeThrough_PS",
    "LuminanceAndCopy_PS",
    "FXAA_BackBuffer_PS",
};

// Pairs each constant buffer's name with its byte size for CreateConstantBuffers.
struct ConstantBufferSpec
{
    const char* myName;
    std::size_t mySize; // bytes
};
// The array index is the slot number passed to CreateConstantBuffer, so the order of these entries
// must follow the slot numbering. Every size here is a multiple of 16, the size step Direct3D 11
// constant buffers require; keep new sizes the same.
constexpr std::array<ConstantBufferSpec, GraphicsEngine::ConstantBufferSlotCount> ConstantBuffers = {{
    {"Frame Buffer", 176},
    {"Object Buffer", 160},
    {"Animation Buffer", 8192},
    {"Material Buffer", 128},
    {"Light Buffer", 2048},
    {"Cascade Buffer", 16},
    {"PostProcess Buffer", 288},
    {"Video Player Buffer", 16},
    {"Game Info Buffer", 48},
    {"Distance Fog Buffer", 32},
}};

// D3D11 sampler numbers.
constexpr std::uint8_t FilterPoint = 0x00;
constexpr std::uint8_t FilterLinear = 0x15;
constexpr std::uint8_t FilterLinearMipPoint = 0x14;
constexpr std::uint8_t FilterComparisonLinearMipPoint = 0x94;
constexpr std::uint8_t AddressWrap = 1;
constexpr std::uint8_t AddressClamp = 3;
constexpr std::uint8_t AddressBorder = 4;
constexpr std::uint8_t CompareNever = 1;
constexpr std::uint8_t CompareLessEqual = 4;

// Builds a sampler description from the constants above. The comparison defaults to CompareNever,
// which is used only by the shadow sampler's comparison filter.
SamplerDesc MakeSampler(const char* aName, std::uint8_t aFilter, std::uint8_t anAddress,
                        std::uint8_t aComparison = CompareNever)
{
    SamplerDesc desc;
    desc.myName = aName;
    desc.myFilter = aFilter;
    desc.myAddressMode = anAddress;
    desc.myComparisonFunc = aComparison;
    // The border colour is used only with AddressBorder, as in the shadow sampler. There, lookups
    // outside the texture read 1.0 in every channel.
    desc.myBorderColor = {1.0f, 1.0f, 1.0f, 1.0f};
    return desc;
}

// The stages of one pipeline state by shader name ("" for none) and its states.
struct PsoSpec
{
    // Selects which entry of myPSOs CreatePSO fills.
    PsoSlot mySlot;
    const char* myName;
    const char* myVertexShader;
    const char* myGeometryShader;
    const char* myPixelShader;
    // These defaults apply to any spec that stops listing fields early. For example, "ResamplePSO"
    // gives only a topology, so it gets opaque blending, read-write depth and back-face culling.
    PrimitiveTopology myTopology = PrimitiveTopology::Undefined;
    BlendMode myBlend = BlendMode::Opaque;
    DepthStencilState myDepthStencil = DepthStencilState::ReadWrite;
    RasterizerState myRasterizer = RasterizerState::FillSolidCullBack;
};

// Short aliases keep the tables below to a few fields per line.
constexpr PrimitiveTopology Strip = PrimitiveTopology::TriangleStrip;
constexpr BlendMode Additive = BlendMode::Additive;
constexpr BlendMode Opaque = BlendMode::Opaque;
constexpr DepthStencilState ReadOnly = DepthStencilState::ReadOnly;
constexpr DepthStencilState ReadWrite = DepthStencilState::ReadWrite;
// The light passes' quad lies on the far plane: it passes only where the objects list drew depth,
// so the sky's pixels are never shaded (a discard in the shader would still shade them).
constexpr DepthStencilState WhereDrawn = DepthStencilState::ReadOnlyGreater;

// Built before the frame states by CreateOverridePipelineStates. An empty stage name leaves that
// stage out of the description. For example, the shadow state sets only a geometry shader, and the
// nav-mesh state sets no shader at all and only changes the rasterizer to wireframe with no
// culling.
const std::array<PsoSpec, 4> OverridePsos = {{
    {PsoSlot::Shadow, "ShadowPSO", "", "Shadow_GS", "", PrimitiveTopology::Undefined, Opaque, ReadWrite,
     RasterizerState::FillSolidCullFront},
    {PsoSlot::Video, "VideoPSO", "FullTexture_VS", "", "VideoPlayer_PS", Strip},
    {PsoSlot::SkyBox, "SkyBoxPSO", "", "", "Environment_PS", Strip, Opaque, DepthStencilState::Disabled,
     RasterizerState::FillSolidCullFront},
    {PsoSlot::NavMesh, "NavMeshPSO", "", "", "", PrimitiveTopology::Undefined, Opaque, ReadWrite,
     RasterizerState::FillWireCullNone},
}};

// Built last by CreateFramePipelineStates, in this order, and the first failure stops the rest.
// The ambient light pass writes opaquely and the other light passes add on top of it. Nearly every
// entry draws a four-vertex triangle strip through FullTexture_VS; the debug lines use a line list
// with their own three stages.
const std::array<PsoSpec, 31> FramePsos = {{
    {PsoSlot::DeferredAmbientLight, "DeferredAmbientLightPSO", "FullTexture_VS", "", "Deferred_AmbientLight_PS", Strip,
     Opaque, WhereDrawn},
    {PsoSlot::DeferredDirectionalLight, "DeferredDirectionalLightPSO", "FullTexture_VS", "",
     "Deferred_DirectionalLight_PS", Strip, Additive, WhereDrawn},
    {PsoSlot::DeferredPointLight, "DeferredPointLightPSO", "FullTexture_VS", "", "Deferred_PointLight_PS", Strip,
     Additive, WhereDrawn},
    {PsoSlot::DeferredSpotLight, "DeferredSpotLightPSO", "FullTexture_VS", "", "Deferred_SpotLight_PS", Strip, Additive,
     WhereDrawn},
    {PsoSlot::Effects, "EffectsPSO", "FullTexture_VS", "", "Effects_PS", Strip, Additive, WhereDrawn},
    {PsoSlot::Luminance, "LuminancePSO", "FullTexture_VS", "", "Luminance_PS", Strip},
    {PsoSlot::Resample, "ResamplePSO", "FullTexture_VS", "", "Resample_PS", Strip},
    {PsoSlot::Bloom, "BloomPSO", "FullTexture_VS", "", "Bloom_PS", Strip, Additive},
    {PsoSlot::DistanceFog, "DistanceFogPSO", "FullTexture_VS", "", "DistanceFog_PS", Strip, Opaque, ReadOnly},
    {PsoSlot::GaussianBlurHorizontal, "GaussianBlurHorizontalPSO", "FullTexture_VS", "", "GaussianBlur_Horizontal_PS",
     Strip, Additive},
    {PsoSlot::GaussianBlurVertical, "GaussianBlurVerticalPSO", "FullTexture_VS", "", "GaussianBlur_Vertical_PS", Strip,
     Additive},
    {PsoSlot::TonemapLottes, "Tonemap_Lottes_PSO", "FullTexture_VS", "", "Tonemap_Lottes_PS", Strip},
    {PsoSlot::TonemapACES, "Tonemap_ACES_PSO", "FullTexture_VS", "", "Tonemap_ACES_PS", Strip},
    {PsoSlot::TonemapUnreal, "Tonemap_Unreal_PSO", "FullTexture_VS", "", "Tonemap_Unreal_PS", Strip},
    {PsoSlot::TonemapLinear, "Tonemap_Linear_PSO", "FullTexture_VS", "", "Tonemap_Linear_PS", Strip},
    {PsoSlot::SSAO, "SSAO_PSO", "FullTexture_VS", "", "SSAO_PS", Strip, Additive, ReadOnly},
    {PsoSlot::SSAOBlurHorizontal, "SSAOBlurHorizontalPSO", "FullTexture_VS", "", "SSAOBlur_Horizontal_PS", Strip,
     Additive, ReadOnly},
    {PsoSlot::SSAOBlurVertical, "SSAOBlurVerticalPSO", "FullTexture_VS", "", "SSAOBlur_Vertical_PS", Strip, Additive,
     ReadOnly},
    {PsoSlot::FXAA, "FXAA_PSO", "FullTexture_VS", "", "FXAA_PS", Strip, Opaque, ReadOnly},
    {PsoSlot::AlbedoRenderPass, "Albedo_Render_Pass_PSO", "FullTexture_VS", "", "RenderPass_Albedo_PS", Strip,
     Additive},
    {PsoSlot::RoughnessRenderPass, "Rougness_Render_Pass_PSO", "FullTexture_VS", "", "RenderPass_Rougness_PS", Strip,
     Additive},
    {PsoSlot::MetalnessRenderPass, "Metalness_Render_Pass_PSO", "FullTexture_VS", "", "RenderPass_Metalness_PS", Strip,
     Additive},
    {PsoSlot::AmbientOcclusionTexturesRenderPass, "AmbientOcclusionTextures_Render_Pass_PSO", "FullTexture_VS", "",
     "RenderPass_AmbientOcclusionTextures_PS", Strip, Additive},
    {PsoSlot::AmbientOcclusionScreenSpaceRenderPass, "AmbientOcclusionScreenSpace_Render_Pass_PSO", "FullTexture_VS",
     "", "RenderPass_AmbientOcclusionScreenSpace_PS", Strip, Additive},
    {PsoSlot::DirectionalShadowsRenderPass, "DirectionalShadows_Render_Pass_PSO", "FullTexture_VS", "",
     "RenderPass_DirectionalShadows_PS", Strip, Additive},
    {PsoSlot::TangentNormalsRenderPass, "Normals_Render_Pass_PSO", "FullTexture_VS", "", "RenderPass_TangentNormals_PS",
     Strip, Additive},
    {PsoSlot::WorldNormalsRenderPass, "Normals_Render_Pass_PSO", "FullTexture_VS", "", "RenderPass_WorldNormals_PS",
     Strip, Additive},
    {PsoSlot::DebugLines, "Debug_Lines_PSO", "Debug_Lines_VS", "Debug_Lines_GS", "Debug_Lines_PS",
     PrimitiveTopology::LineList},
    {PsoSlot::PlayerSeeThrough, "PlayerSeeThroughPSO", "", "", "PlayerSeeThrough_PS", Strip, BlendMode::Alpha,
     ReadOnly},
    {PsoSlot::LuminanceAndCopy, "LuminanceAndCopyPSO", "FullTexture_VS", "", "LuminanceAndCopy_PS", Strip},
    {PsoSlot::FXAABackBuffer, "FXAABackBufferPSO", "FullTexture_VS", "", "FXAA_BackBuffer_PS", Strip, Opaque, ReadOnly},
}};

using ShaderMap = std::unordered_map<std::string, std::shared_ptr<ShaderAsset>>;

// Sets one stage's bytecode; a shader that did not load leaves the stage out.
// False when the stage names a shader that did not load: a pass drawn without it would still run,
// with the stage left out.
bool SetStage(const ShaderMap& someShaders, const char* aName, const void*& anOutBytes, std::size_t& anOutSize)
{
    // An empty name means the spec has no such stage. The outputs are left untouched and it counts
    // as success.
    if (aName[0] == '\0')
        return true;
    const auto found = someShaders.find(aName);
    // A name that was never loaded and a name kept as a null asset both end as a null shader, so
    // the two cases fail alike.
    const Shader* shader = found != someShaders.end() && found->second ? found->second->GetShader() : nullptr;
    if (!shader || !shader->HasBytecode())
        return false;
    // The outputs point into the shader asset's own bytecode. The ShaderMap's shared pointers must
    // therefore outlive any description built from them.
    anOutBytes = shader->GetBytecode();
    anOutSize = shader->GetBytecodeSize();
    return true;
}

// Checks the stages in order and logs only the first one that fails, together with the pipeline
// state's name. Running this before DescribePso keeps a state from being built with a stage
// silently missing.
bool HasEveryStage(const ShaderMap& someShaders, const char* aPsoName, std::initializer_list<const char*> someStages)
{
    for (const char* stage : someStages)
    {
        const void* bytes = nullptr;
        std::size_t size = 0;
        if (!SetStage(someShaders, stage, bytes, size))
        {
            LogGraphicsEngine.Log(LogLevel::Error,
                                  "Could not create the pipeline state '{}'! Its shader '{}' did not load.", aPsoName,
                                  stage);
            return false;
        }
    }
    return true;
}

// Checks the vertex, geometry and pixel stages of one table entry; empty names pass.
bool HasEveryStage(const ShaderMap& someShaders, const PsoSpec& aSpec)
{
    return HasEveryStage(someShaders, aSpec.myName,
                         {aSpec.myVertexShader, aSpec.myGeometryShader, aSpec.myPixelShader});
}

// Turns a spec into an RHI description. It ignores SetStage's result, so callers run HasEveryStage
// first.
PipelineStateObjectDesc DescribePso(const ShaderMap& someShaders, const PsoSpec& aSpec)
{
    PipelineStateObjectDesc desc;
    desc.myName = aSpec.myName;
    SetStage(someShaders, aSpec.myVertexShader, desc.myVertexShader, desc.myVertexShaderSize);
    SetStage(someShaders, aSpec.myGeometryShader, desc.myGeometryShader, desc.myGeometryShaderSize);
    SetStage(someShaders, aSpec.myPixelShader, desc.myPixelShader, desc.myPixelShaderSize);
    desc.myPrimitiveTopology = aSpec.myTopology;
    desc.myBlendMode = aSpec.myBlend;
    desc.myDepthStencilState = aSpec.myDepthStencil;
    desc.myRasterizerState = aSpec.myRasterizer;
    // Only the debug-lines state gets an input layout. Every other state here is built with the
    // description's default input elements.
    if (aSpec.mySlot == PsoSlot::DebugLines)
        desc.myInputElements = LineVertexLayout;
    return desc;
}

// Validated on load, not reloaded.
std::shared_ptr<TextureAsset> GetStartupTexture(const char* aName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    // With no registry the result is null, the same as a texture that did not load.
    return registry ? registry->GetAsset<TextureAsset>(aName, true, false) : nullptr;
}

// Every shader the start-up's pipeline states name; one that did not load is logged and kept as null.
ShaderMap LoadStartupShaders()
{
    // The whole list is tried even after a failure, so one start-up log shows every missing
    // shader.
    AssetRegistry* registry = AssetRegistry::Get();
    ShaderMap shaders;
    for (const char* name : ShaderNames)
    {
        std::shared_ptr<ShaderAsset> shader = registry ? registry->GetAsset<ShaderAsset>(name, true, false) : nullptr;
        if (!shader || !shader->GetShader() || !shader->GetShader()->HasBytecode())
            LogGraphicsEngine.Log(LogLevel::Error, "Could not get Shader Asset '{}'!", name);
        // Failed names are still stored, as null or without bytecode. Lookups then find the name,
        // and SetStage turns it into a stage failure.
        shaders.emplace(name, std::move(shader));
    }
    return shaders;
}
} // namespace

// Stores the new object in its slot only after the RHI has created it. On failure the slot keeps
// whatever it held before, and the unused object is freed.
bool GraphicsEngine::CreatePSO(PsoSlot aSlot, const PipelineStateObjectDesc& aDesc)
{
    auto pso = std::make_unique<PipelineStateObject>();
    if (!myRHI->CreatePipelineStateObject(aDesc, pso.get()))
        return false;
    myPSOs[static_cast<std::size_t>(aSlot)] = std::move(pso);
    return true;
}

// Start-up order matters. The device provides myRHI and myWindow, which every later step uses. The
// shader map outlives each step that copies bytecode pointers out of it. Steps that return false
// stop Initialize at the first failure and leave earlier resources in place.
bool GraphicsEngine::Initialize(SDL_Window* aWindow)
{
    if (!CreateDevice(aWindow) || !CreateRenderTargets())
        return false;
    // Has no result to check: a buffer that fails is simply missing from the table.
    CreateConstantBuffers();
    if (!CreateDefaultMaterials())
        return false;
    // Kept loaded until start-up is done; a missing one fails the pipeline state that names it.
    const ShaderMap shaders = LoadStartupShaders();
    // The BRDF table is drawn after the samplers and before the G-buffer and frame states. It uses
    // the same shader map as both pipeline-state tables.
    if (!CreateOverridePipelineStates(shaders) || !CreateSamplers() || !DrawBRDFLookupTable(shaders) ||
        !CreateGBuffer() || !CreateFramePipelineStates(shaders))
        return false;
    // These last three only log when an asset is missing, so they never fail start-up.
    MakeSsaoKernel();
    LoadNoiseTextures();
    CreateSkybox();
    return true;
}

// Replaces any previous RHI, then lets RHI::Initialize fill the back and depth buffers it is
// given.
bool GraphicsEngine::CreateDevice(SDL_Window* aWindow)
{
    myRHI = std::make_unique<RHI>();
    OnRhiReplaced();
    myBackBuffer = std::make_unique<Texture>();
    myDepthBuffer = std::make_unique<Texture>();
    if (!myRHI->Initialize(aWindow, false, myBackBuffer.get(), myDepthBuffer.get()))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not initialize the RHI!");
        return false;
    }
    // Set only on success. CreateRenderTargets passes myWindow to CreateDepthStencil, so it must
    // run after this.
    myWindow = aWindow;
    return true;
}

// A target the passes use every frame cannot be left out.
bool GraphicsEngine::CreateRenderTargets()
{
    // Sizes are passed to the RHI as floats. For example, at 1920×1080 the half targets are
    // 960×540 and the quarter targets are 480×270.
    const Vector2<unsigned> resolution = GetResolution();
    const float width = static_cast<float>(resolution.x);
    const float height = static_cast<float>(resolution.y);
    // Every target made by makeTarget can be both drawn into and sampled by a later pass.
    const std::uint8_t targetFlags = RhiBind::ShaderResource | RhiBind::RenderTarget;
    auto makeTarget = [&](std::unique_ptr<Texture>& anOut, const char* aName, float aWidth, float aHeight,
                          std::uint32_t aFormat, const std::array<float, 4>& aClear) {
        anOut = std::make_unique<Texture>();
        if (myRHI->CreateTexture(aName, aWidth, aHeight, aFormat, targetFlags, anOut.get(), aClear))
            return true;
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the render target '{}'!", aName);
        return false;
    };
    // Returns the slot's own pointer by reference, so makeTarget writes straight into
    // myRenderTargets.
    auto target = [this](RenderTargetSlot aSlot) -> std::unique_ptr<Texture>& {
        return myRenderTargets[static_cast<std::size_t>(aSlot)];
    };
    const std::array<float, 4> black{0.0f, 0.0f, 0.0f, 0.0f};
    const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 1.0f};
    const std::uint32_t hdr = DxgiFormat::R16G16B16A16_Float;
    // The HDR buffer and the depth buffer below are members of their own rather than slots in
    // myRenderTargets. The HDR buffer is built first, and a failure returns before any slot is
    // touched.
    if (!makeTarget(myHDRBuffer, "HDRBuffer", width, height, hdr, black))
        return false;
    // This is a depth-stencil buffer tied to the window rather than a colour target, so it takes
    // the separate RHI call.
    myDepthBufferBeforePlayer = std::make_unique<Texture>();
    if (!myRHI->CreateDepthStencil("Z9DepthBufferBeforePlayer", myWindow, DepthFormat::Depth32Float,
                                   myDepthBufferBeforePlayer.get()))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the render target '{}'!", "Z9DepthBufferBeforePlayer");
        return false;
    }
    // The && chain stops at the first target that fails. Targets already made stay in their slots.
    // The SSAO target is the only one cleared to white; all the others clear to zero.
    return makeTarget(target(RenderTargetSlot::HalfScreen), "HalfScreenBuffer", width * 0.5f, height * 0.5f, hdr,
                      black) &&
           makeTarget(target(RenderTargetSlot::HalfScreen2), "HalfScreenBuffer2", width * 0.5f, height * 0.5f, hdr,
                      black) &&
           makeTarget(target(RenderTargetSlot::QuarterScreen), "QuarterScreenBuffer", width * 0.25f, height * 0.25f,
                      hdr, black) &&
           makeTarget(target(RenderTargetSlot::QuarterScreen2), "QuarterScreenBuffer2", width * 0.25f, height * 0.25f,
                      hdr, black) &&
           makeTarget(target(RenderTargetSlot::FullScreen), "FullScreenBuffer", width, height, hdr, black) &&
           makeTarget(target(RenderTargetSlot::SSAO), "SSAOBuffer", width, height, hdr, white) &&
           makeTarget(target(RenderTargetSlot::Luminance), "LuminanceBuffer", width, height, hdr, black) &&
           makeTarget(target(RenderTargetSlot::LastFrameBloom), "LastFrameBloomBuffer", width, height, hdr, black);
}

// A buffer that cannot be made is left out of the table; its updates then say so.
void GraphicsEngine::CreateConstantBuffers()
{
    // Walks every slot in order, taking the name and size for slot n from entry n of
    // ConstantBuffers.
    for (std::uint8_t slot = 0; slot < ConstantBufferSlotCount; ++slot)
        CreateConstantBuffer(slot, ConstantBuffers[slot].myName, ConstantBuffers[slot].mySize);
}

bool GraphicsEngine::CreateDefaultMaterials()
{
    // All three default textures are member fields shared by the default materials. Only the "no
    // material" albedo is local, and it is referenced only inside the loop below.
    myDefaultAlbedoTexture = GetStartupTexture("T_DefaultTexture_C");
    myDefaultNormalTexture = GetStartupTexture("T_DefaultTexture_N");
    myDefaultMaterialTexture = GetStartupTexture("T_DefaultTexture_M");
    const std::shared_ptr<TextureAsset> noMaterialTexture = GetStartupTexture("T_NoMaterial_C");
    // One row per default material. The first field is the member the finished material is moved
    // into.
    struct DefaultMaterialSpec
    {
        // Points at the member to fill, so the loop can assign all three materials the same way.
        std::shared_ptr<Material>* myMaterial;
        const char* myName;
        const char* myPixelShader;
        std::uint8_t myDomain;
        BlendMode myBlend;
        // A pointer to a shared_ptr rather than a copy. It reads the texture held when the loop
        // runs.
        const std::shared_ptr<TextureAsset>* myAlbedo;
    };
    // Both deferred materials share a shader and blend mode and differ only in albedo. The forward
    // one differs in pixel shader, domain value and alpha blending.
    const DefaultMaterialSpec defaultMaterials[] = {
        {&myForwardDefaultMaterial, "Forward_DefaultMaterial", "Forward_Default_Lit_PS", 0, BlendMode::Alpha,
         &myDefaultAlbedoTexture},
        {&myDeferredDefaultMaterial, "Deferred_DefaultMaterial", "Deferred_Default_PS", 1, BlendMode::Opaque,
         &myDefaultAlbedoTexture},
        {&myDeferredNoMaterial, "Deferred_NoMaterial", "Deferred_Default_PS", 1, BlendMode::Opaque, &noMaterialTexture},
    };
    for (const DefaultMaterialSpec& spec : defaultMaterials)
    {
        MaterialDesc desc;
        desc.myName = spec.myName;
        desc.myVertexShader = "Default_VS";
        desc.myPixelShader = spec.myPixelShader;
        desc.myDomain = spec.myDomain;
        desc.myPrimitiveTopology = static_cast<std::uint8_t>(PrimitiveTopology::TriangleList);
        desc.myBlendMode = static_cast<std::uint8_t>(spec.myBlend);
        auto material = std::make_shared<Material>();
        // The first failure returns false. Materials built earlier in the loop stay assigned to
        // their members.
        if (!CreateMaterial(desc, *material))
        {
            LogGraphicsEngine.Log(LogLevel::Error, "Could not create the default material '{}'!", spec.myName);
            return false;
        }
        // The two deferred materials differ only here, in their albedo texture.
        material->SetTexture("AlbedoTexture", *spec.myAlbedo);
        material->SetTexture("NormalTexture", myDefaultNormalTexture);
        material->SetTexture("MaterialTexture", myDefaultMaterialTexture);
        material->SetTexture("EffectsTexture", myDefaultEffectsTexture);
        // A parameter block starts zeroed, and the default shaders multiply the albedo by "Tint":
        // left at zero, a mesh without a material would draw black and see-through.
        material->SetParameter("Tint", Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
        *spec.myMaterial = std::move(material);
    }
    return true;
}

// The overrides the passes lay over materials' states.
bool GraphicsEngine::CreateOverridePipelineStates(const ShaderMap& someShaders)
{
    // Each spec is checked and then built. A missing shader or a failed RHI call ends the loop and
    // fails Initialize.
    for (const PsoSpec& spec : OverridePsos)
    {
        if (!HasEveryStage(someShaders, spec) || !CreatePSO(spec.mySlot, DescribePso(someShaders, spec)))
            return false;
    }
    return true;
}

bool GraphicsEngine::CreateSamplers()
{
    // Each entry pairs a name with a filter and an address mode from the D3D11 constants above.
    // The "Trilinear" and "Linear" pairs are built from the same filter and address values.
    const SamplerDesc samplers[] = {
        MakeSampler("TrilinearWrap", FilterLinear, AddressWrap),
        MakeSampler("TrilinearClamp", FilterLinear, AddressClamp),
        MakeSampler("PointWrap", FilterPoint, AddressWrap),
        MakeSampler("PointClamp", FilterPoint, AddressClamp),
        MakeSampler("LinearWrap", FilterLinear, AddressWrap),
        MakeSampler("LinearClamp", FilterLinear, AddressClamp),
        MakeSampler("ShadowSampler", FilterComparisonLinearMipPoint, AddressBorder, CompareLessEqual),
        MakeSampler("LinearPointWrap", FilterLinearMipPoint, AddressWrap),
        MakeSampler("LinearPointClamp", FilterLinearMipPoint, AddressClamp),
    };
    // The first sampler that fails stops the loop; samplers created before it remain.
    for (const SamplerDesc& sampler : samplers)
    {
        if (!CreateSampler(sampler))
        {
            LogGraphicsEngine.Log(LogLevel::Error, "Could not create the sampler '{}'!", sampler.myName);
            return false;
        }
    }
    return true;
}

bool GraphicsEngine::CreateGBuffer()
{
    const Vector2<unsigned> resolution = GetResolution();
    myGBuffer = std::make_unique<GBuffer>();
    // Sized from the same resolution as the full-screen render targets.
    if (!myRHI->CreateGBuffer("GBuffer", resolution.x, resolution.y, myGBuffer.get()))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the render target '{}'!", "GBuffer");
        return false;
    }
    return true;
}

bool GraphicsEngine::CreateFramePipelineStates(const ShaderMap& someShaders)
{
    // Runs after the G-buffer exists, with the same shader map used by the override states.
    for (const PsoSpec& spec : FramePsos)
    {
        if (!HasEveryStage(someShaders, spec) || !CreatePSO(spec.mySlot, DescribePso(someShaders, spec)))
            return false;
    }
    return true;
}

// The same kernel at every start: the engine's default seed and its raw output.
void GraphicsEngine::MakeSsaoKernel()
{
    // Resets the whole post-process block to its default values, not just the kernel.
    myPostProcessData = PostProcessBufferData();
    // Fourteen directions: the eight cube corners, then the six axis directions. Each has w = 0,
    // so normalizing keeps w at zero.
    myPostProcessData.myKernel = {
        Vector4<float>(1, 1, 1, 0),   Vector4<float>(-1, -1, -1, 0), Vector4<float>(-1, 1, 1, 0),
        Vector4<float>(1, -1, -1, 0), Vector4<float>(1, 1, -1, 0),   Vector4<float>(-1, -1, 1, 0),
        Vector4<float>(-1, 1, -1, 0), Vector4<float>(1, -1, 1, 0),   Vector4<float>(-1, 0, 0, 0),
        Vector4<float>(1, 0, 0, 0),   Vector4<float>(0, -1, 0, 0),   Vector4<float>(0, 1, 0, 0),
        Vector4<float>(0, 0, -1, 0),  Vector4<float>(0, 0, 1, 0)};
    // A default-constructed mt19937 always starts from the standard's default seed. The sequence,
    // and so the scales, repeat exactly at every start.
    std::mt19937 engine;
    for (Vector4<float>& sample : myPostProcessData.myKernel)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(engine());
        // Keeps the top 24 bits and divides by 2^24 to get a value in [0, 1), then maps it to
        // [0.25, 1.0). For example, bits >> 8 = 8388608 gives 0.5 and a scale of 0.625. So corner
        // (1,1,1) becomes about (0.361, 0.361, 0.361).
        const float scale = 0.25f + 0.75f * (static_cast<float>(bits >> 8) * (1.0f / 16777216.0f));
        sample = sample.GetNormalized() * scale;
    }
}

void GraphicsEngine::LoadNoiseTextures()
{
    // A missing texture leaves the member null; the code logs a warning and does not stop
    // start-up.
    myBlueNoiseTexture = GetStartupTexture("T_BlueNoise128");
    if (!myBlueNoiseTexture)
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Could not load blue noise texture 'T_BlueNoise128'! Some visual oddities may occur.");
    myPerlinNoiseTexture = GetStartupTexture("T_PerlinNoise256");
    if (!myPerlinNoiseTexture)
        LogGraphicsEngine.Log(
            LogLevel::Warning,
            "Could not load perlin noise texture 'T_PerlinNoise256'! Some visual oddities may occur.");
}

void GraphicsEngine::CreateSkybox()
{
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<StaticModelAsset> cube =
        registry ? registry->GetAsset<StaticModelAsset>("SM_Cube", true, false) : nullptr;
    // If the cube or its resource is missing, mySkybox is left as it was and only an error is
    // logged.
    if (cube && cube->myResource)
    {
        mySkybox = std::make_unique<MeshInstance>();
        mySkybox->SetModel(std::move(cube), CommonUtilities::Matrix4x4<float>());
    }
    else
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not get asset 'SM_Cube' to use for GraphicsEngine Skybox!");
    }
}

bool GraphicsEngine::DrawBRDFLookupTable(
    const std::unordered_map<std::string, std::shared_ptr<ShaderAsset>>& someShaders)
{
    // A local list used only for this one draw.
    GraphicsCommandList list;
    if (!myRHI->CreateGraphicsCommandList("InitCommandList", &list))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the command list '{}'!", "InitCommandList");
        return false;
    }
    // Checked after the command list exists, so a missing shader still returns false with the list
    // created.
    if (!HasEveryStage(someShaders, "LUT PSO", {"FullTexture_VS", "BRDF_LUT_PS"}))
        return false;
    PipelineStateObjectDesc desc;
    desc.myName = "LUT PSO";
    // Unlike DescribePso, this state is built by hand. It has no geometry stage and uses the
    // description's default blend, depth and rasterizer states.
    SetStage(someShaders, "FullTexture_VS", desc.myVertexShader, desc.myVertexShaderSize);
    SetStage(someShaders, "BRDF_LUT_PS", desc.myPixelShader, desc.myPixelShaderSize);
    desc.myPrimitiveTopology = PrimitiveTopology::TriangleStrip;
    PipelineStateObject pso;
    if (!myRHI->CreatePipelineStateObject(desc, &pso))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the pipeline state '{}'!", "LUT PSO");
        return false;
    }
    // The table lives in the LUT slot of myRenderTargets. The pipeline state that draws it is
    // local and is not kept.
    auto& lut = myRenderTargets[static_cast<std::size_t>(RenderTargetSlot::LUT)];
    lut = std::make_unique<Texture>();
    // A fixed 512×512 size, independent of the window, with two 16-bit float channels per texel.
    if (!myRHI->CreateTexture("LUT", 512.0f, 512.0f, DxgiFormat::R16G16_Float,
                              RhiBind::ShaderResource | RhiBind::RenderTarget, lut.get(), {0.0f, 0.0f, 0.0f, 0.0f}))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Could not create the render target '{}'!", "LUT");
        return false;
    }
    // Recording order: reset, clear to the zero colour given above, bind the state and the target,
    // then draw.
    list.Reset();
    list.ClearRenderTarget(*lut);
    list.SetPSO(pso);
    list.SetRenderTarget(lut.get(), nullptr);
    // Four strip vertices make the two triangles of one quad covering the target. No depth buffer
    // is bound, since SetRenderTarget receives nullptr.
    list.Draw(4);
    list.Finish();
    // The list is submitted here, before the function returns and before the local list and
    // pipeline state go out of scope.
    myRHI->ExecuteCommandList(&list);
    return true;
}
