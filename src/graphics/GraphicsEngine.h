#pragma once
// The renderer's process-wide object. So far: its lifetime, its RHI and the shader services that
// the shader asset calls (load from the compiled-shader cache, compile from HLSL, write the cache).

#include "foundation/Vector.h"
#include "graphics/rhi/ShaderType.h"

#include <filesystem>
#include <memory>
#include <string_view>

class RHI;
class Shader;
class Texture;
class Video;

class GraphicsEngine
{
public:
    // A second Create logs and returns the first instance unchanged.
    static GraphicsEngine* Create();
    // Null before Create and after Destroy.
    static GraphicsEngine* Get() { return ourInstance; }
    static void Destroy();

    // Reads the compiled-shader file whole and makes the shader from its bytes. Any thread.
    bool LoadShaderFromCSO(const std::filesystem::path& aPath, std::string_view aName, Shader& aOutShader);
    // Reads the HLSL source and compiles it for the stage, keeping the bytecode. Any thread.
    bool CompileShaderFromHLSL(const std::filesystem::path& aPath, std::string_view aName, ShaderType aType,
                               Shader& aOutShader);
    // Writes the shader's bytecode to aPath, replacing an older file; false when the file cannot be
    // written. Throws std::filesystem::filesystem_error ("create_directories") when its folder
    // cannot be made.
    bool WriteShaderCache(const std::filesystem::path& aPath, const Shader& aShader);

    // Null until initialisation makes it; the shader services above need none.
    RHI* GetRHI() const { return myRHI.get(); }
    // Takes an initialised RHI (or null to drop it); the engine destroys it, on the GL thread.
    void SetRHI(std::unique_ptr<RHI> anRhi);

    // The record the RHI fills with the back buffer (RHI::Initialize, ResizeSwapChain).
    Texture* GetBackBuffer() const { return myBackBuffer.get(); }
    // The back buffer's width and height in pixels, truncated; (0, 0) before it has a size.
    CommonUtilities::Vector2<unsigned> GetResolution() const;

    // The video drawn in place of the scene while it plays; not owned, null for none.
    void SetVideo(Video* aVideo) { myVideo = aVideo; }
    Video* GetVideo() const { return myVideo; }

private:
    GraphicsEngine();
    ~GraphicsEngine();
    GraphicsEngine(const GraphicsEngine&) = delete;
    GraphicsEngine& operator=(const GraphicsEngine&) = delete;

    std::unique_ptr<RHI> myRHI;
    std::unique_ptr<Texture> myBackBuffer;
    Video* myVideo = nullptr;

    inline static GraphicsEngine* ourInstance = nullptr;
};
