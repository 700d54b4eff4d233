#include "graphics/GraphicsEngine.h"

#include "assets/FileContents.h"
#include "foundation/GraphicsLogCategories.h"
#include "foundation/StringHash.h"
#include "graphics/MeshInstance.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/particles/Particle.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/FrameTextureRegisters.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
constexpr std::array<std::string_view, GraphicsEngine::DebugRenderPassCount> ourDebugRenderPassNames = {
    "All",
    "Albedo",
    "Roughness",
    "Metalness",
    "Ambient Occlusion Textures",
    "Ambient Occlusion Screen Space",
    "Directional Shadows",
    "Tangent Normals",
    "World Normals",
    "Luminance (for bloom)",
    "Bloom",
};

constexpr unsigned PerlinNoiseRegister = FrameTextureRegisters::PerlinNoise;
constexpr unsigned EnvironmentCubemapRegister = FrameTextureRegisters::EnvironmentCubemap;
constexpr unsigned LUTRegister = FrameTextureRegisters::BrdfLookupTable;

} // namespace

std::size_t GraphicsEngine::SlotHash::operator()(std::uint8_t aSlot) const
{
    const char byte = static_cast<char>(aSlot);
    return static_cast<std::size_t>(CommonUtilities::Fnv1a64(std::string_view(&byte, 1)));
}

// The back and depth buffer records exist from the start, so the RHI can be made on them.
GraphicsEngine::GraphicsEngine()
    : myBackBuffer(std::make_unique<Texture>()), myDepthBuffer(std::make_unique<Texture>()), myConstantBuffers(8)
{
    myConstantBuffers.max_load_factor(1.0f);
}

// Members die in reverse declaration order: the RHI goes last, after everything made through it.
GraphicsEngine::~GraphicsEngine() = default;

GraphicsEngine* GraphicsEngine::Create()
{
    if (ourInstance)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "GraphicsEngine::Create() called twice! That's bad.");
        return ourInstance;
    }
    ourInstance = new GraphicsEngine();
    LogGraphicsEngine.Log(LogLevel::Log, "GraphicsEngine created.");
    return ourInstance;
}

void GraphicsEngine::Destroy()
{
    if (!ourInstance)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "GraphicsEngine::Destroy() called but no instance exists! Was it called "
                                               "twice or was engine never created?");
        return;
    }
    delete ourInstance;
    ourInstance = nullptr;
    // A start ended on purpose before its first frame is a finished start too.
    ShaderCacheFile::EndUse();
    LogGraphicsEngine.Log(LogLevel::Log, "GraphicsEngine destroyed.");
}

void GraphicsEngine::SetRHI(std::unique_ptr<RHI> anRhi, SDL_Window* aWindow)
{
    myRHI = std::move(anRhi);
    myWindow = aWindow;
    OnRhiReplaced();
}

bool GraphicsEngine::CreateGraphicsCommandList(std::string_view aName, GraphicsCommandList& aList)
{
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error,
                              "Failed to create Graphics Command List '{}'! The RHI is not initialized.", aName);
        return false;
    }
    return myRHI->CreateGraphicsCommandList(aName, &aList);
}

void GraphicsEngine::PrepareCommandList(GraphicsCommandList& aList)
{
    std::vector<const Sampler*> samplers;
    samplers.reserve(mySamplers.size());
    for (const Sampler& sampler : mySamplers)
        samplers.push_back(&sampler);
    if (!samplers.empty())
        aList.SetSamplers(samplers.data(), static_cast<unsigned>(samplers.size()), 0, ShaderStageFlags::Pixel);

    if (const Texture* cubemap = TextureOf(myEnvironmentCubemap))
        aList.SetTexture(cubemap, EnvironmentCubemapRegister, ShaderStageFlags::Pixel);
    if (const Texture* lut = GetRenderTarget(RenderTargetSlot::LUT))
        aList.SetTexture(lut, LUTRegister, ShaderStageFlags::Pixel);
    if (const Texture* perlin = TextureOf(myPerlinNoiseTexture))
        aList.SetTexture(perlin, PerlinNoiseRegister, ShaderStageFlags::Pixel);
}

void GraphicsEngine::PrepareFrameCommandList(GraphicsCommandList& aList)
{
    aList.MarkSection("Frame clears");
    if (IsRenderTarget(myBackBuffer.get()))
        aList.ClearRenderTarget(*myBackBuffer);
    if (myDepthBuffer && myDepthBuffer->myDepthStencilView)
        aList.ClearDepthStencil(*myDepthBuffer);
    for (RenderTargetSlot slot :
         {RenderTargetSlot::Luminance, RenderTargetSlot::FullScreen, RenderTargetSlot::HalfScreen,
          RenderTargetSlot::HalfScreen2, RenderTargetSlot::QuarterScreen, RenderTargetSlot::QuarterScreen2,
          RenderTargetSlot::SSAO})
    {
        if (const Texture* target = GetRenderTarget(slot); IsRenderTarget(target))
            aList.ClearRenderTarget(*target);
    }
    if (myGBuffer && myGBuffer->myChannels[0].myRenderTargetView)
        aList.ClearGBuffer(*myGBuffer);
    if (IsRenderTarget(myHDRBuffer.get()))
        aList.ClearRenderTarget(*myHDRBuffer);

    std::vector<const Sampler*> samplers;
    samplers.reserve(mySamplers.size());
    for (const Sampler& sampler : mySamplers)
        samplers.push_back(&sampler);
    if (!samplers.empty())
        aList.SetSamplers(samplers.data(), static_cast<unsigned>(samplers.size()), 0,
                          ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);

    if (const Texture* cubemap = TextureOf(myEnvironmentCubemap))
        aList.SetTexture(cubemap, EnvironmentCubemapRegister, ShaderStageFlags::Pixel);
    if (const Texture* lut = GetRenderTarget(RenderTargetSlot::LUT))
        aList.SetTexture(lut, LUTRegister, ShaderStageFlags::Pixel);
    if (const Texture* perlin = TextureOf(myPerlinNoiseTexture))
        aList.SetTexture(perlin, PerlinNoiseRegister, ShaderStageFlags::Pixel);
}

bool GraphicsEngine::UpdateConstantBuffer(GraphicsCommandList& aList, std::uint8_t aSlot, const void* someData,
                                          std::size_t aByteCount, unsigned aRegister, std::uint32_t aStages)
{
    const auto found = myConstantBuffers.find(aSlot);
    if (found == myConstantBuffers.end())
    {
        if (LogGraphicsEngine.myVerbosity >= static_cast<std::uint8_t>(LogLevel::Warning))
            LogGraphicsEngine.Log(LogLevel::Warning,
                                  "Requested update to Constant Buffer '{}' failed because this Buffer does not exist!",
                                  static_cast<unsigned>(aSlot));
        return false;
    }
    // Registers end at b14; binding past them would be undefined for the list.
    if (aRegister >= GraphicsCommandList::ConstantBufferRegisterCount)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to update Constant Buffer '{}'! Register b{} does not exist.",
                              static_cast<unsigned>(aSlot), aRegister);
        return false;
    }
    if (!aList.UpdateBuffer(found->second, someData, aByteCount))
    {
        LogGraphicsEngine.Log(LogLevel::Warning, "Failed to update Constant Buffer '{}'!",
                              static_cast<unsigned>(aSlot));
        return false;
    }
    if ((aStages & AllStages) != 0)
        aList.SetConstantBuffer(found->second, aRegister, aStages & AllStages);
    return true;
}

void GraphicsEngine::ExecuteCommandList(GraphicsCommandList& aList)
{
    if (myRHI)
        myRHI->ExecuteCommandList(&aList);
}

void GraphicsEngine::Present(const std::function<void()>& anOverlay)
{
    if (!myRHI)
        return;
    myRHI->Present(static_cast<VSyncMode>(myVSyncMode), anOverlay);
    // Cached modules run by a draw the GPU has finished have not stopped the start; the cache's
    // mark goes when no cached module waits for its first run.
    myRHI->NoteCountedRuns();
    ShaderCacheFile::EndFrame([this] { myRHI->WaitForGpu(); });
}

bool GraphicsEngine::CreateShadowMap(std::string_view aName, float aSize, Texture& aOutTexture, bool aCube)
{
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Shadow Map '{}'! The RHI is not initialized.", aName);
        return false;
    }
    return myRHI->CreateShadowMap(aName, aSize, &aOutTexture, aCube);
}

bool GraphicsEngine::CreateConstantBuffer(std::uint8_t aSlot, std::string_view aName, std::size_t aByteCount)
{
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Constant Buffer '{}'! The RHI is not initialized.",
                              aName);
        return false;
    }
    GPUBuffer buffer;
    if (!myRHI->CreateConstantBuffer(aName, aByteCount, buffer))
        return false;
    return myConstantBuffers.emplace(aSlot, std::move(buffer)).second;
}

bool GraphicsEngine::CreateSampler(const SamplerDesc& aDesc)
{
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Sampler State '{}'! The RHI is not initialized.",
                              aDesc.myName);
        return false;
    }
    if (mySamplers.size() >= GraphicsCommandList::SamplerRegisterCount)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Sampler State '{}'! Every sampler register is taken.",
                              aDesc.myName);
        return false;
    }
    Sampler sampler;
    if (!myRHI->CreateSamplerState(aDesc, sampler))
        return false;
    mySamplers.push_back(std::move(sampler));
    return true;
}

const GPUBuffer* GraphicsEngine::GetConstantBuffer(std::uint8_t aSlot) const
{
    const auto found = myConstantBuffers.find(aSlot);
    return found == myConstantBuffers.end() ? nullptr : &found->second;
}

CommonUtilities::Vector2<unsigned> GraphicsEngine::GetResolution() const
{
    const CommonUtilities::Vector2<float> size = myBackBuffer->GetSize();
    // A negative or NaN size would be undefined as unsigned.
    auto pixels = [](float aValue) { return aValue >= 1.0f ? static_cast<unsigned>(aValue) : 0u; };
    return {pixels(size.x), pixels(size.y)};
}

CommonUtilities::Vector2<unsigned> GraphicsEngine::GetClientSize() const
{
    if (!myWindow)
        return {0u, 0u};
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(myWindow, &width, &height);
    return {static_cast<unsigned>(width > 0 ? width : 0), static_cast<unsigned>(height > 0 ? height : 0)};
}

void GraphicsEngine::SetDistanceFog(const CommonUtilities::Vector3<float>& aColor, float aFirst, float aSecond,
                                    float aThird)
{
    myDistanceFogColor = aColor;
    myDistanceFogValues = {aFirst, aSecond, aThird};
}

std::array<float, 8> GraphicsEngine::GetDistanceFogBufferData() const
{
    return {myDistanceFogColor.x,
            myDistanceFogColor.y,
            myDistanceFogColor.z,
            myDistanceFogValues.x,
            myDistanceFogValues.y,
            myDistanceFogValues.z,
            0.0f,
            0.0f};
}

std::string_view GraphicsEngine::GetDebugRenderPassName(DebugRenderPass aPass)
{
    const auto index = static_cast<std::size_t>(aPass);
    return index < ourDebugRenderPassNames.size() ? ourDebugRenderPassNames[index] : std::string_view();
}

void GraphicsEngine::StepDebugRenderPass(int aStep)
{
    const int count = DebugRenderPassCount;
    const int value = static_cast<int>(myDebugRenderPass);
    const int current = value < count ? value : 0;
    myDebugRenderPass = static_cast<DebugRenderPass>(((current + aStep) % count + count) % count);
}

bool GraphicsEngine::LoadShaderFromCSO(const std::filesystem::path& aPath, std::string_view aName,
                                       const ShaderCacheFile::Key& aKey, Shader& aOutShader)
{
    std::string bytes;
    std::string refusal;
    Shader shader;
    bool taken = false;
    // Whatever fails while the file is read (an allocation its module provokes, an exception of a
    // library) is a stale cache as well: the shader is compiled, never the start lost.
    try
    {
        // From before the module is read until a frame that drew it has finished, the cache folder
        // is marked: a module no check can judge (a loop without end, a driver crash) costs the
        // start it stops, and the next one compiles afresh.
        ShaderCacheFile::CachedRead cachedRead(aPath.parent_path());
        for (const std::string& warning : cachedRead.GetWarnings())
            LogGraphicsEngine.Log(LogLevel::Warning, "{}", warning);
        if (!cachedRead.IsAllowed())
        {
            if (!cachedRead.GetDiscardReason().empty())
                LogGraphicsEngine.Log(LogLevel::Warning,
                                      "The shader cache '{}' is discarded: {}. Its shaders are compiled afresh and "
                                      "the cache rewritten.",
                                      aPath.parent_path().string(), cachedRead.GetDiscardReason());
            return false;
        }
        const FileContents::ReadResult read = FileContents::ReadAll(aPath, bytes);
        std::error_code error;
        if (read == FileContents::ReadResult::OpenFailed && !std::filesystem::exists(aPath, error) && !error)
        {
            LogGraphicsEngine.Log(LogLevel::Error, "Failed to load CSO Shader '{}'. File '{}' was not found!", aName,
                                  aPath.string());
            return false;
        }
        // A file that is there but will not open or read (no permission, an I/O error) is a stale
        // cache like any other, rewritten by the compile that follows.
        if (read != FileContents::ReadResult::Ok)
        {
            LogGraphicsEngine.Log(
                LogLevel::Warning,
                "Failed to load CSO Shader '{}'! The cache file '{}' is refused as stale: it cannot be {}.", aName,
                aPath.string(), read == FileContents::ReadResult::OpenFailed ? "opened" : "read");
            return false;
        }
        // A file that is not what the shader needs (damaged, foreign, another stage, older sources)
        // is a stale cache, which the shader asset mends by compiling again. The header is checked
        // before anything reads the module, the validator before SPIRV-Cross does.
        // The GL program is tried too, where it can be made at once: a module the driver refuses is
        // as stale as one the header check refuses.
        taken = ShaderCacheFile::Read(bytes, aKey, aName, shader, refusal) &&
                (!myRHI || PipelineStateObjectFactory::MakesProgram(*myRHI, aName, shader.GetBytecode(),
                                                                    shader.GetBytecodeSize(), refusal));
        if (taken)
            cachedRead.Take(GlslTranslator::KeyOf(shader.GetBytecode(), shader.GetBytecodeSize()));
    }
    catch (const std::exception& exception)
    {
        refusal = fmt::format("reading it failed ({})", exception.what());
    }
    if (!taken)
    {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Failed to load CSO Shader '{}'! The cache file '{}' is refused as stale: {}", aName,
                              aPath.string(), refusal);
        return false;
    }
    aOutShader = std::move(shader);
    return true;
}

bool GraphicsEngine::CompileShaderFromHLSL(const std::filesystem::path& aPath, std::string_view aName, ShaderType aType,
                                           Shader& aOutShader)
{
    // An unreadable source compiles as empty text, and the compiler's failure is what gets reported.
    std::string source;
    FileContents::ReadAll(aPath, source);
    if (!RHI::CompileShader(aName, aType, source, aPath.string(), aOutShader))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load HLSL Shader '{}'!", aName);
        return false;
    }
    return true;
}

bool GraphicsEngine::WriteShaderCache(const std::filesystem::path& aPath, const ShaderCacheFile::Key& aKey,
                                      const Shader& aShader)
{
    const std::filesystem::path folder = aPath.parent_path();
    if (!folder.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            throw std::filesystem::filesystem_error("create_directories", folder, error);
    }
    if (!aShader.HasBytecode())
        return false;

    // Other processes (parallel test programs, a second game) may read the cache while this one
    // writes it: the bytes go to a file of this writer's own and replace the cached file whole.
    static std::atomic<unsigned> ourWriteCount{0};
    std::filesystem::path temporary = aPath;
    temporary += fmt::format(".{}.{}.tmp", static_cast<long>(getpid()), ourWriteCount.fetch_add(1));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    const std::string bytes = ShaderCacheFile::Pack(aKey, aShader.GetBytecode(), aShader.GetBytecodeSize());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    std::error_code error;
    if (std::fclose(file.release()) != 0 || !written)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, aPath, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool GraphicsEngine::PrepareParticleEmitter(ParticleEmitter& anEmitter)
{
    GPUBuffer& buffer = anEmitter.GetVertexBuffer();
    if (buffer.IsValid())
        return true;
    if (!anEmitter.GetMaterial())
    {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Particle Emitter could not be prepared for rendering! No Material Asset is set!");
        return false;
    }
    const std::string name = fmt::format("{}_Particle_VX", anEmitter.GetMaterial()->GetName());
    // The count is capped far below 32 bits when the emitter sizes its array.
    const auto count = static_cast<unsigned>(anEmitter.GetParticles().size());
    if (!myRHI || !myRHI->CreateDynamicVertexBuffer(name, sizeof(Particle), count, buffer))
    {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Could not prepare Particle Emitter '{}' for rendering! Vertex Buffer not valid.", name);
        return false;
    }
    return true;
}
