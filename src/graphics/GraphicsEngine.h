#pragma once
// The renderer's process-wide object: the RHI, every GPU resource the frame's passes share (render
// targets, the geometry buffer, the constant buffers by slot, the samplers, the pipeline states,
// default textures and materials), the renderer's settings, and the small per-frame services the
// engine loop and the passes call. Created, initialised and destroyed on the main thread; during
// a frame the main thread and the two render workers read it, each recording its own list.

#include "foundation/Vector.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/records/PostProcessBufferData.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/Sampler.h"
#include "graphics/rhi/ShaderType.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

struct SDL_Window;
class AnimatedMeshInstance;
class AnimatedModelAsset;
class Camera;
class Model;
class RHI;
class Shader;
class StaticModelAsset;
class Texture;
class GBuffer;
class GraphicsCommandList;
class PipelineStateObject;
class TextureAsset;
class Material;
class MeshInstance;
class ShaderAsset;
struct PipelineStateObjectDesc;
class Video;
class VideoFrameSource;
class ParticleEmitter;
class Sprite2D;
struct MaterialDesc;
struct FrameBufferData;
struct FrameRenderLists;
struct InstanceBatch;
class InstanceBatcher;
class LightInstance;
class ShadowCasterSelection;
struct BoundingSphere;
namespace ShaderCacheFile
{
struct Key;
}
class ParticleSystem;
class TextWidget;
struct DebugLine;
struct DebugShape;
struct LineVertex;

// The frame's pipeline states in their member order; nothing looks one up by name.
enum class PsoSlot : std::uint8_t
{
    Shadow,
    SkyBox,
    DeferredAmbientLight,
    DeferredDirectionalLight,
    DeferredPointLight,
    DeferredSpotLight,
    NavMesh,
    Effects,
    Luminance,
    Resample,
    GaussianBlurHorizontal,
    GaussianBlurVertical,
    Bloom,
    SSAO,
    SSAOBlurHorizontal,
    SSAOBlurVertical,
    FXAA,
    DistanceFog,
    TonemapLottes,
    TonemapACES,
    TonemapUnreal,
    TonemapLinear,
    AlbedoRenderPass,
    RoughnessRenderPass,
    MetalnessRenderPass,
    AmbientOcclusionTexturesRenderPass,
    AmbientOcclusionScreenSpaceRenderPass,
    DirectionalShadowsRenderPass,
    TangentNormalsRenderPass,
    WorldNormalsRenderPass,
    Video,
    DebugLines,
    PlayerSeeThrough,
    // Two-target forms of passes whose output a copy would otherwise carry on.
    LuminanceAndCopy,
    FXAABackBuffer,
    Count,
};

// The frame's colour targets besides the back buffer, in their member order.
enum class RenderTargetSlot : std::uint8_t
{
    Luminance,
    FullScreen,
    HalfScreen,
    HalfScreen2,
    QuarterScreen,
    QuarterScreen2,
    SSAO,
    LastFrameBloom,
    LUT,
    Count,
};

class GraphicsEngine
{
public:
    // The settings' values, by their byte values. Any debug render pass but All makes the post
    // chain show that channel.
    enum class DebugRenderPass : std::uint8_t
    {
        All,
        Albedo,
        Roughness,
        Metalness,
        AmbientOcclusionTextures,
        AmbientOcclusionScreenSpace,
        DirectionalShadows,
        TangentNormals,
        WorldNormals,
        Luminance,
        Bloom,
    };
    static constexpr std::uint8_t DebugRenderPassCount = 11;
    // None skips tone mapping.
    enum class ToneMapper : std::uint8_t
    {
        None,
        ACES,
        Unreal,
        Lottes,
    };
    enum class FXAAMode : std::uint8_t
    {
        Off,
        On,
    };
    // Slots of the shared constant buffers.
    static constexpr std::uint8_t ConstantBufferSlotCount = 10;

    // A second Create logs and returns the first instance unchanged.
    static GraphicsEngine* Create();
    // Null before Create and after Destroy.
    static GraphicsEngine* Get() { return ourInstance; }
    // Without an instance only logs.
    static void Destroy();

    // Makes every shared resource of the frame on the window, once, on the main thread: the RHI,
    // render targets, constant buffers, default textures and materials, pipeline states,
    // samplers, the BRDF table, the GBuffer, the SSAO kernel, noise textures and the skybox.
    // False, with a line naming what failed, when something the frame cannot do without fails;
    // what was made stays for Destroy.
    bool Initialize(SDL_Window* aWindow);

    // Commands lists the engine records on: a deferred list of the RHI.
    bool CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList& aList);
    // Binds every sampler from s0 and the environment, BRDF and Perlin textures (t61, t62, t60),
    // each only when present, to the pixel stage.
    void PrepareCommandList(GraphicsCommandList& aList);
    // The frame's first list: clears the back buffer, depth buffer, frame targets, GBuffer and HDR
    // buffer, then binds as PrepareCommandList does, samplers to the vertex stage too. The depth
    // copy before the player, last frame's bloom and the BRDF table keep their contents.
    void PrepareFrameCommandList(GraphicsCommandList& aList);
    // Copies aByteCount bytes into the buffer of aSlot through the list and binds it at aRegister
    // to every stage of aStages (0x02 vertex, 0x04 geometry, 0x20 pixel). False, binding nothing,
    // for a slot without a buffer or a failed copy.
    bool UpdateConstantBuffer(GraphicsCommandList& aList, std::uint8_t aSlot, const void* someData,
                              std::size_t aByteCount, unsigned aRegister, std::uint32_t aStages);
    // Main thread.
    void ExecuteCommandList(GraphicsCommandList& aList);
    // Main thread; uses myVSyncMode. anOverlay draws on the window between the copy of the back
    // buffer and the swap (see RHI::Present).
    void Present(const std::function<void()>& anOverlay = {});

    // A depth map of aSize × aSize pixels, or a cube of six such faces. Any thread.
    bool CreateShadowMap(std::string_view aName, float aSize, Texture& aOutTexture, bool aCube);
    // A constant buffer of aByteCount bytes entered in the slot table; a failure leaves the slot
    // absent. A slot that already has one keeps it.
    bool CreateConstantBuffer(std::uint8_t aSlot, std::string_view aName, std::size_t aByteCount);
    // Appends a sampler to the sampler list, at the next sampler register.
    bool CreateSampler(const SamplerDesc& aDesc);

    // The back buffer's size in pixels, truncated; (0, 0) before it has one.
    CommonUtilities::Vector2<unsigned> GetResolution() const;
    // The window's drawable size in pixels now; (0, 0) without a window.
    CommonUtilities::Vector2<unsigned> GetClientSize() const;

    // The video drawn in place of the scene while it plays; not owned, null for none. A template
    // so the caller, which sees the video type whole, hands over both views of it: the video
    // library sits above this one.
    template <typename VideoType>
    void SetVideo(VideoType* aVideo)
    {
        myVideo = aVideo;
        myVideoSource = aVideo;
    }
    void SetVideo(std::nullptr_t)
    {
        myVideo = nullptr;
        myVideoSource = nullptr;
    }
    Video* GetVideo() const { return myVideo; }
    // Only the frames, for what is not a Video (tools, tests); null for none.
    void SetVideoFrameSource(const VideoFrameSource* aSource)
    {
        myVideo = nullptr;
        myVideoSource = aSource;
    }

    // Colour, then the fog values (most fog, start as a fraction of far, falloff).
    void SetDistanceFog(const CommonUtilities::Vector3<float>& aColor, float aFirst, float aSecond, float aThird);
    const CommonUtilities::Vector3<float>& GetDistanceFogColor() const { return myDistanceFogColor; }
    const CommonUtilities::Vector3<float>& GetDistanceFogValues() const { return myDistanceFogValues; }
    // The 32 bytes the forward pass uploads while fog is on: colour, the three values, 8 zero bytes.
    std::array<float, 8> GetDistanceFogBufferData() const;

    void SetEnvironmentCubemap(std::shared_ptr<TextureAsset> aCubemap) { myEnvironmentCubemap = std::move(aCubemap); }
    const std::shared_ptr<TextureAsset>& GetEnvironmentCubemap() const { return myEnvironmentCubemap; }

    // Shared defaults; the effects texture is never filled.
    const std::shared_ptr<TextureAsset>& GetDefaultAlbedoTexture() const { return myDefaultAlbedoTexture; }
    const std::shared_ptr<TextureAsset>& GetDefaultNormalTexture() const { return myDefaultNormalTexture; }
    const std::shared_ptr<TextureAsset>& GetDefaultMaterialTexture() const { return myDefaultMaterialTexture; }
    const std::shared_ptr<TextureAsset>& GetDefaultEffectsTexture() const { return myDefaultEffectsTexture; }
    const std::shared_ptr<Material>& GetForwardDefaultMaterial() const { return myForwardDefaultMaterial; }
    const std::shared_ptr<Material>& GetDeferredDefaultMaterial() const { return myDeferredDefaultMaterial; }
    const std::shared_ptr<Material>& GetDeferredNoMaterial() const { return myDeferredNoMaterial; }

    // Reads of the shared resources for the passes; null until made.
    const GPUBuffer* GetConstantBuffer(std::uint8_t aSlot) const;
    std::size_t GetConstantBufferCount() const { return myConstantBuffers.size(); }
    const std::vector<Sampler>& GetSamplers() const { return mySamplers; }
    PipelineStateObject* GetPSO(PsoSlot aSlot) const { return myPSOs[static_cast<std::size_t>(aSlot)].get(); }
    Texture* GetRenderTarget(RenderTargetSlot aSlot) const
    {
        return myRenderTargets[static_cast<std::size_t>(aSlot)].get();
    }
    // The record the RHI fills with the back buffer (RHI::Initialize, ResizeSwapChain); never null.
    Texture* GetBackBuffer() const { return myBackBuffer.get(); }
    // The record of the main depth buffer; never null.
    Texture* GetDepthBuffer() const { return myDepthBuffer.get(); }
    Texture* GetHDRBuffer() const { return myHDRBuffer.get(); }
    Texture* GetDepthBufferBeforePlayer() const { return myDepthBufferBeforePlayer.get(); }
    GBuffer* GetGBuffer() const { return myGBuffer.get(); }
    // The unit cube the sky is drawn on; null when "SM_Cube" was missing.
    MeshInstance* GetSkybox() const { return mySkybox.get(); }
    const PostProcessBufferData& GetPostProcessBufferData() const { return myPostProcessData; }
    PostProcessBufferData& GetPostProcessBufferData() { return myPostProcessData; }

    // The name the debug keys print for a debug render pass; "" outside 0..10.
    static std::string_view GetDebugRenderPassName(DebugRenderPass aPass);
    // Moves the debug render pass by aStep, wrapping around 0..10.
    void StepDebugRenderPass(int aStep);

    // Reads the compiled-shader file whole and makes the shader from the module behind its header
    // when the header matches aKey (ShaderCacheFile) and the module passes the validator as a
    // shader of aKey's stage; else one warning naming the file and why, and false. Any thread.
    bool LoadShaderFromCSO(const std::filesystem::path& aPath, std::string_view aName, const ShaderCacheFile::Key& aKey,
                           Shader& aOutShader);
    // Reads the HLSL source and compiles it for the stage, keeping the bytecode. Any thread.
    bool CompileShaderFromHLSL(const std::filesystem::path& aPath, std::string_view aName, ShaderType aType,
                               Shader& aOutShader);
    // Writes aKey's header and the shader's bytecode to aPath, replacing an older file whole; false
    // when the file cannot be written. Throws std::filesystem::filesystem_error
    // ("create_directories") when its folder cannot be made.
    bool WriteShaderCache(const std::filesystem::path& aPath, const ShaderCacheFile::Key& aKey, const Shader& aShader);

    // Makes the emitter's dynamic vertex buffer, one 84-byte particle per element for as many
    // particles as it holds now, unless it has a valid one; false with a warning when the emitter
    // has no material or the buffer cannot be made (the next draw tries again).
    bool PrepareParticleEmitter(ParticleEmitter& anEmitter);

    // ---- Textures, model buffers and materials ---------------------------------------------
    // Reads the ".dds" file whole and has the RHI make the texture, named after the file's stem.
    // Any thread; needs the RHI.
    bool LoadTexture(const std::filesystem::path& aPath, Texture& aOutTexture);
    // Makes the model's vertex and index buffers ("{}_VX", "{}_IX" after the asset's name) the
    // first time it is drawn. Two threads preparing one model make them once; a failure leaves
    // them to be tried at the next draw. A prepared model costs one atomic read.
    bool PrepareModel(StaticModelAsset& aModelAsset);
    bool PrepareModel(AnimatedModelAsset& aModelAsset);
    // Makes the sprite's one-vertex dynamic buffer, "{}_Sprite_VX" after its material asset or
    // else its material instance, unless it has a valid one; false with a warning without either
    // or when the buffer cannot be made (the next draw tries again). The thread that draws it.
    bool PrepareSprite(Sprite2D& aSprite);
    // Fills a new material from the description: the shader assets, the pipeline state of its
    // domain, the texture slots and the parameter layout of the shaders' "MaterialBuffer". Any
    // thread; needs the RHI.
    bool CreateMaterial(const MaterialDesc& aDesc, Material& aOutMaterial);
    // A material of the master's description under a new name, starting from the master's
    // parameter values and textures; later changes to either do not reach the other.
    bool CreateMaterialInstance(const Material& aMaster, std::string_view aName, Material& aOutMaterial);
    // The value type of a "MaterialBuffer" variable's HLSL type. An unknown name logs
    // "HLSL Type '{}' not implemented!" and throws std::out_of_range.
    static const std::type_info& GetTypeInfoFromHLSLType(std::string_view aHLSLType);
    // The same lookup without the log and the throw: null for an unknown name.
    static const std::type_info* FindTypeInfoFromHLSLType(std::string_view aHLSLType);

    // ---- Draws of single items (the caller's pass sets render targets and depth) -----------
    // The instance's model with its world matrix through this thread's one-element instance
    // buffer and the "Object Buffer"; each submesh with its material (textures to vertex and
    // pixel stages). Any thread.
    void DrawStaticMesh(const MeshInstance& anInstance, GraphicsCommandList& aList);
    // As a static mesh, with a per-draw instance buffer, the rigid inverse as normal matrix, the
    // animated flag and the joint matrices as the "Animation Buffer". Any thread.
    void DrawAnimatedMesh(const AnimatedMeshInstance& anInstance, GraphicsCommandList& aList);
    // One instanced draw per submesh over every matrix of the batch; no "Object Buffer" upload,
    // textures to the pixel stage only. Any thread.
    void DrawInstanceBatch(const InstanceBatch& aBatch, GraphicsCommandList& aList);
    // The submesh's material: the list's entry at its index, or "Deferred_DefaultMaterial" for an
    // index past the list or an empty entry.
    const Material* GetSubmeshMaterial(const std::vector<std::shared_ptr<Material>>& someMaterials,
                                       std::uint32_t aMaterialIndex) const;
    // Sets the material's PSO, uploads its parameters as the "Material Buffer" when it has any,
    // and binds its 16 texture slots to t0-t15 of aTextureStages (an empty slot unbinds).
    void BindMaterial(const Material& aMaterial, GraphicsCommandList& aList, std::uint32_t aTextureStages);

    // ---- Frame passes ------------------------------------------------------------------------
    // Main thread, no worker recording: the swap chain (recreating the given lists), the geometry
    // buffer and the frame targets at the new size, halves and quarters by shifts. The same size
    // only logs; a failed swap-chain or geometry-buffer resize leaves the rest as it was.
    void ResizeBuffers(unsigned aWidth, unsigned aHeight, std::vector<GraphicsCommandList*> someLists);
    // While the video plays: its picture fitted onto the back buffer. Other states draw nothing.
    void RenderVideo(GraphicsCommandList& aList);
    // The "Frame Buffer" of a camera for this frame: the window's and back buffer's sizes now.
    FrameBufferData MakeFrameBufferData(const Camera& aCamera, float aTotalTime, float aDeltaTime) const;
    // Uploads the block to b0 of aStages.
    bool UploadFrameBuffer(GraphicsCommandList& aList, const FrameBufferData& someData, std::uint32_t aStages);
    // The objects worker's pass: the camera's constants, the skybox into "HDRBuffer", then the
    // geometry buffer with the visible deferred meshes and, with SSAO on, "SSAOBuffer".
    void RenderObjects(GraphicsCommandList& aList, const FrameRenderLists& someLists, float aTotalTime,
                       float aDeltaTime);
    // Draws the batches of the visible deferred static meshes, copies the depth into
    // "Z9DepthBufferBeforePlayer", draws the animated meshes, then runs the SSAO chain.
    void RenderGBuffer(GBuffer& aGBuffer, const InstanceBatcher& someStaticBatches,
                       const std::vector<const AnimatedMeshInstance*>& someAnimatedInstances,
                       GraphicsCommandList& aList);
    // The post-process block with the texture-space projection of aProjection at byte 224; the
    // shared block's kernel is read, nothing shared is written.
    PostProcessBufferData MakePostProcessBufferData(const CommonUtilities::Matrix4x4<float>& aProjection) const;
    // The shadows worker's pass: the frame's deferred instances as shadow casters (not culled
    // against the camera, nearest first), then RenderLighting.
    void RenderShadows(GraphicsCommandList& aList, const FrameRenderLists& someLists, float aTotalTime,
                       float aDeltaTime);
    // Adds the ambient light, the lights in batches of eight (each after the shadow maps of its
    // shadow-casting lights) and the effects into "HDRBuffer", then clears "FullScreenBuffer". A
    // sphere per caster, in caster order.
    void RenderLighting(const Camera& aCamera, const std::vector<const MeshInstance*>& someStaticCasters,
                        const std::vector<const AnimatedMeshInstance*>& someAnimatedCasters,
                        const LightInstance* someLights, std::size_t aLightCount,
                        const std::vector<BoundingSphere>& someStaticSpheres,
                        const std::vector<BoundingSphere>& someAnimatedSpheres, float aTotalTime, float aDeltaTime,
                        GraphicsCommandList& aList);
    // The "Frame Buffer" a light's shadow maps are drawn with: its view, projection and position,
    // near and far zero.
    FrameBufferData MakeLightFrameBufferData(const LightInstance& aLight, float aTotalTime, float aDeltaTime) const;

    // ---- Main list: forward pass, post-processing, interface and debug lines -------------
    // The main list's first pass: forward meshes and particles into "HDRBuffer", luminance, fog,
    // bloom, then the normal picture or the selected debug view into the back buffer.
    void RenderEverythingElseTemp(GraphicsCommandList& aList, const FrameRenderLists& someLists, float aTotalTime,
                                  float aDeltaTime);
    // The player drawn again over the back buffer with "PlayerSeeThroughPSO"'s pixel shader,
    // rasterizer and blending, "Z9DepthBufferBeforePlayer" at t17; the override is then reset.
    void RenderPlayerSeeThrough(GraphicsCommandList& aList, const AnimatedMeshInstance& aPlayer);
    // Sprites by ascending layer (the frame's sprite array is sorted in place), then every text
    // widget in submission order, onto the back buffer.
    void RenderUI(GraphicsCommandList& aList, FrameRenderLists& someLists);
    // The lines in one draw, then each shape's twelve edges in a draw of its own, over the back
    // buffer without depth.
    void RenderDebugLines(GraphicsCommandList& aList, const Camera& aCamera, const DebugLine* someLines,
                          std::size_t aLineCount, const DebugShape* someShapes, std::size_t aShapeCount,
                          float aTotalTime, float aDeltaTime);

    // Each emitter whose bounding sphere is not outside the frustum, one vertex per particle.
    // Main thread: it writes the emitters' buffers.
    void DrawParticleSystem(const ParticleSystem& aSystem, const FrustumPlanes& somePlanes, GraphicsCommandList& aList);
    // The sprite's one vertex; its buffer is made at its first draw, hence not const.
    void DrawSprite(Sprite2D& aSprite, GraphicsCommandList& aList);
    // Rebuilds the glyph mesh and its buffers when the widget is dirty; false, drawing nothing,
    // when there is nothing it can draw.
    bool DrawTextWidget(TextWidget& aWidget, GraphicsCommandList& aList);
    // Line list: vertices 2k and 2k+1 make line k; an odd last vertex is ignored.
    void DrawDebugLineVertices(const LineVertex* someVertices, unsigned aCount, GraphicsCommandList& aList);

    // Null until initialisation makes it; the shader services above need none.
    RHI* GetRHI() const { return myRHI.get(); }
    // Takes an RHI initialised on the engine's back and depth buffer records (or null to drop it);
    // the engine destroys it, on the GL thread. aWindow is the window it draws to.
    void SetRHI(std::unique_ptr<RHI> anRhi, SDL_Window* aWindow = nullptr);

    // Settings: written by the main thread between frames, read by the render workers.
    DebugRenderPass myDebugRenderPass = DebugRenderPass::All;
    ToneMapper myToneMapper = ToneMapper::Lottes;
    FXAAMode myFXAA = FXAAMode::On;
    std::uint8_t myVSyncMode = 0;   // 0 off, 1 on
    std::uint8_t myBloom = 1;       // 0 off, 1 on
    std::uint8_t mySSAO = 1;        // 0 off, 1 on
    std::uint8_t myDistanceFog = 0; // 0 off, 1 on

private:
    // The slot number as one byte through 64-bit FNV-1a.
    struct SlotHash
    {
        std::size_t operator()(std::uint8_t aSlot) const;
    };
    bool PrepareModel(std::string_view aName, Model& aModel);

    using ShaderMap = std::unordered_map<std::string, std::shared_ptr<ShaderAsset>>;

    GraphicsEngine();
    ~GraphicsEngine();
    GraphicsEngine(const GraphicsEngine&) = delete;
    GraphicsEngine& operator=(const GraphicsEngine&) = delete;

    bool CreatePSO(PsoSlot aSlot, const PipelineStateObjectDesc& aDesc);
    // A new RHI gets a new number, so a thread's buffer made on an earlier one is not reused.
    void OnRhiReplaced();
    // The pass files' own steps (passes/GraphicsEngineInternal.h), kept out of this header.
    struct Passes;
    // Initialize's steps, in its order; each false stops the start-up.
    // The device, swap chain, back buffer and main depth buffer.
    bool CreateDevice(SDL_Window* aWindow);
    bool CreateRenderTargets();
    void CreateConstantBuffers();
    bool CreateDefaultMaterials();
    bool CreateOverridePipelineStates(const ShaderMap& someShaders);
    bool CreateSamplers();
    // Draws the split-sum table into "LUT" once, on a list of its own.
    bool DrawBRDFLookupTable(const ShaderMap& someShaders);
    bool CreateGBuffer();
    bool CreateFramePipelineStates(const ShaderMap& someShaders);
    void MakeSsaoKernel();
    void LoadNoiseTextures();
    void CreateSkybox();

    // Members in this order; they die in reverse, so the RHI goes last.
    SDL_Window* myWindow = nullptr;
    std::unique_ptr<RHI> myRHI;
    std::array<std::unique_ptr<PipelineStateObject>, static_cast<std::size_t>(PsoSlot::Count)> myPSOs;
    std::unique_ptr<Texture> myBackBuffer;
    std::unique_ptr<Texture> myHDRBuffer;
    std::unique_ptr<Texture> myDepthBuffer;
    std::unique_ptr<Texture> myDepthBufferBeforePlayer;
    std::unique_ptr<GBuffer> myGBuffer;
    std::array<std::unique_ptr<Texture>, static_cast<std::size_t>(RenderTargetSlot::Count)> myRenderTargets;
    std::shared_ptr<TextureAsset> myEnvironmentCubemap;
    std::shared_ptr<TextureAsset> myBlueNoiseTexture;
    std::shared_ptr<TextureAsset> myPerlinNoiseTexture;
    std::shared_ptr<TextureAsset> myDefaultAlbedoTexture;
    std::shared_ptr<TextureAsset> myDefaultNormalTexture;
    std::shared_ptr<TextureAsset> myDefaultMaterialTexture;
    std::shared_ptr<TextureAsset> myDefaultEffectsTexture;
    std::shared_ptr<Material> myForwardDefaultMaterial;
    std::shared_ptr<Material> myDeferredDefaultMaterial;
    std::shared_ptr<Material> myDeferredNoMaterial;
    PostProcessBufferData myPostProcessData;
    std::unordered_map<std::uint8_t, GPUBuffer, SlotHash> myConstantBuffers;
    std::vector<Sampler> mySamplers;
    std::unique_ptr<MeshInstance> mySkybox;
    CommonUtilities::Vector3<float> myDistanceFogColor{0.0f, 0.0f, 0.0f};
    CommonUtilities::Vector3<float> myDistanceFogValues{1.0f, 0.0f, 1.0f};
    Video* myVideo = nullptr;
    const VideoFrameSource* myVideoSource = nullptr;
    std::uint64_t myRhiGeneration = 0;
    std::atomic<bool> myHasLoggedRefusedDepthCopy{false};
    // A tone-mapper value past 3 is reported once.
    bool myHasWarnedAboutToneMapper = false;
    // The camera (Camera::GetId) whose frame left "LastFrameBloomBuffer"; 0 for none. Main thread.
    std::uint64_t myKeptBloomCamera = 0;

    inline static GraphicsEngine* ourInstance = nullptr;
};
