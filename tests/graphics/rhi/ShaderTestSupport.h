#pragma once
// Compiling the HLSL fixtures beside these tests.

#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ShaderTests
{
inline std::filesystem::path FixturePath(const std::string& aFileName)
{
    return std::filesystem::path(VIMO_TEST_DATA_DIR) / "shaders" / aFileName;
}

inline std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compiles a fixture; the test fails when it does not compile.
inline Shader CompileFixture(const std::string& aFileName, ShaderType aType)
{
    const std::filesystem::path path = FixturePath(aFileName);
    Shader shader;
    EXPECT_TRUE(RHI::CompileShader(path.stem().string(), aType, ReadText(path), path.string(), shader))
        << aFileName << " does not compile";
    return shader;
}

inline Shader CompileText(const std::string& aSource, ShaderType aType, const std::string& aPath = "inline.hlsl")
{
    Shader shader;
    EXPECT_TRUE(RHI::CompileShader("Inline", aType, aSource, aPath, shader)) << aSource;
    return shader;
}
} // namespace ShaderTests

namespace ShaderTests
{
// Moves the working directory for one scope. The log file is opened first, in the folder the test
// started in, so it does not follow.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& aFolder) : myOld(std::filesystem::current_path())
    {
        Logger::LogManager::Get().Flush();
        std::filesystem::create_directories(aFolder);
        std::filesystem::current_path(aFolder);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(myOld); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path myOld;
};
} // namespace ShaderTests
