#include "graphics/GraphicsEngine.h"

#include "assets/FileContents.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

using Logger::LogLevel;

GraphicsEngine::GraphicsEngine() : myBackBuffer(std::make_unique<Texture>()) {}
// The RHI goes last, after everything made through it.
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
    LogGraphicsEngine.Log(LogLevel::Log, "GraphicsEngine destroyed.");
}

void GraphicsEngine::SetRHI(std::unique_ptr<RHI> anRhi)
{
    myRHI = std::move(anRhi);
}

CommonUtilities::Vector2<unsigned> GraphicsEngine::GetResolution() const
{
    const CommonUtilities::Vector2<float> size = myBackBuffer->GetSize();
    // A negative or NaN size would be undefined as unsigned.
    auto pixels = [](float aValue) { return aValue >= 1.0f ? static_cast<unsigned>(aValue) : 0u; };
    return {pixels(size.x), pixels(size.y)};
}

bool GraphicsEngine::LoadShaderFromCSO(const std::filesystem::path& aPath, std::string_view aName, Shader& aOutShader)
{
    std::string bytes;
    if (FileContents::ReadAll(aPath, bytes) != FileContents::ReadResult::Ok)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load CSO Shader '{}'. File '{}' was not found!", aName,
                              aPath.string());
        return false;
    }
    if (!RHI::CreateShader(aName, bytes.data(), bytes.size(), aOutShader))
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load CSO Shader '{}'!", aName);
        return false;
    }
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

bool GraphicsEngine::WriteShaderCache(const std::filesystem::path& aPath, const Shader& aShader)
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

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(aPath.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    const bool written =
        std::fwrite(aShader.GetBytecode(), 1, aShader.GetBytecodeSize(), file.get()) == aShader.GetBytecodeSize();
    return std::fclose(file.release()) == 0 && written;
}
