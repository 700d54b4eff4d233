#pragma once
// The engine's own shaders from Assets/Shaders, compiled once per test program the way the game
// compiles them: from a run folder two levels below a tree that holds "Assets", so the include
// folders ("../../Assets/Shaders/...") resolve.

#include "foundation/LogManager.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ShaderSet
{
inline std::filesystem::path SourcePath(const std::string& aName)
{
    return std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders" / "Shaders" / (aName + ".hlsl");
}

// Compiles the named shader once; a shader that fails to compile fails the calling test and
// gives an empty record.
inline const Shader& Get(const std::string& aName)
{
    static std::mutex mutex;
    static std::map<std::string, Shader> cache;
    static std::unique_ptr<TestSupport::TempFolder> tree;
    const std::lock_guard lock(mutex);
    if (const auto found = cache.find(aName); found != cache.end())
        return found->second;
    if (!tree)
    {
        tree = std::make_unique<TestSupport::TempFolder>();
        std::filesystem::create_directory_symlink(VIMO_ASSETS_DIR, tree->Path() / "Assets");
        std::filesystem::create_directories(tree->Path() / "build" / "bin");
    }
    const std::filesystem::path source = SourcePath(aName);
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Shader shader;
    const auto type = ShaderAsset::TypeFromName(aName);
    EXPECT_TRUE(type.has_value()) << aName;
    EXPECT_FALSE(text.empty()) << source << " is missing or empty";
    Logger::LogManager::Get().Flush();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(tree->Path() / "build" / "bin");
    const bool compiled = type && RHI::CompileShader(aName, *type, text, source.string(), shader);
    std::filesystem::current_path(old);
    EXPECT_TRUE(compiled) << aName << " does not compile (see the log for the compiler's text)";
    return cache.emplace(aName, std::move(shader)).first->second;
}

inline ShaderInfo Reflect(const std::string& aName)
{
    const Shader& shader = Get(aName);
    if (!shader.HasBytecode())
        return {};
    return RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
}
} // namespace ShaderSet
