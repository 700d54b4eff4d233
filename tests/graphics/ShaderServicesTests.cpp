// The engine's shader services on their own: a compiled shader loaded from its cache file, the
// cache written whole, the engine made and ended twice.

#include "ShaderAssetTestSupport.h"

#include <cstdint>
#include <cstring>

using TestSupport::LogCapture;
using TestSupport::TempFolder;

namespace
{
// The engine's shader services on their own.
class ShaderServicesTest : public ShaderAssetTesting::ShaderTestBase
{
protected:
    void SetUp() override { myEngine = GraphicsEngine::Create(); }
    void TearDown() override { GraphicsEngine::Destroy(); }
    TempFolder myTemp;
    GraphicsEngine* myEngine = nullptr;
};

TEST_F(ShaderServicesTest, AMissingCompiledShaderNamesTheShaderAndThePath)
{
    LogCapture log;
    Shader shader;
    const auto path = myTemp.Path() / "nothing.cso";
    EXPECT_FALSE(myEngine->LoadShaderFromCSO(path, "Nothing_PS", ShaderCacheFile::Key{ShaderType::Pixel, 1}, shader));
    EXPECT_TRUE(log.Contains("Failed to load CSO Shader 'Nothing_PS'. File '" + path.string() + "' was not found!"))
        << log.Text();
}

TEST_F(ShaderServicesTest, WritingTheCacheOverwritesAndAnUnwritablePathIsFalse)
{
    Shader shader;
    ASSERT_TRUE(RHI::CompileShader("W_PS", ShaderType::Pixel, PixelSource, "W_PS.hlsl", shader));
    const auto path = myTemp.Write("deep/er/W_PS.cso", std::string(100000, 'x'));
    const ShaderCacheFile::Key key{ShaderType::Pixel, 0x0123456789ABCDEFull};
    EXPECT_TRUE(myEngine->WriteShaderCache(path, key, shader));
    EXPECT_TRUE(ReadBytes(path) == ShaderCacheFile::Pack(key, shader.GetBytecode(), shader.GetBytecodeSize()));
    // The header as laid out: magic, version, stage, module length, source hash, checksum.
    const std::string bytes = ReadBytes(path);
    const auto u32 = [&](std::size_t anAt) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + anAt, 4);
        return value;
    };
    const auto u64 = [&](std::size_t anAt) {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes.data() + anAt, 8);
        return value;
    };
    EXPECT_EQ(bytes.substr(0, 4), "VCSO");
    EXPECT_EQ(u32(4), 1u);
    EXPECT_EQ(u32(8), 0u);
    EXPECT_EQ(u32(12), shader.GetBytecodeSize());
    EXPECT_EQ(u64(16), key.mySourceHash);
    EXPECT_EQ(u64(24), ShaderCacheFile::Checksum(shader.GetBytecode(), shader.GetBytecodeSize()));
    EXPECT_EQ(bytes.substr(32), BytesOf(shader));
    Shader loaded;
    EXPECT_TRUE(myEngine->LoadShaderFromCSO(path, "W_PS", key, loaded));
    EXPECT_EQ(loaded.myBytecode, shader.myBytecode);

    std::filesystem::create_directories(myTemp.Path() / "folder.cso");
    EXPECT_FALSE(myEngine->WriteShaderCache(myTemp.Path() / "folder.cso", key, shader));
}

// Parallel processes share one cache folder: a reader that opened the cached file before a write
// still reads the whole old file, never a truncated or half-written one, and no scratch file stays.
TEST_F(ShaderServicesTest, WritingTheCacheReplacesTheFileWholeUnderAnOpenReader)
{
    Shader shader;
    ASSERT_TRUE(RHI::CompileShader("W_PS", ShaderType::Pixel, PixelSource, "W_PS.hlsl", shader));
    const std::string old(100000, 'x');
    const auto path = myTemp.Write("cache/W_PS.cso", old);
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader);

    const ShaderCacheFile::Key key{ShaderType::Pixel, 7};
    ASSERT_TRUE(myEngine->WriteShaderCache(path, key, shader));
    const std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, old);
    EXPECT_TRUE(ReadBytes(path) == ShaderCacheFile::Pack(key, shader.GetBytecode(), shader.GetBytecodeSize()));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(ShaderServicesTest, CreateTwiceKeepsTheFirstAndDestroyTwiceOnlyLogs)
{
    LogCapture log;
    EXPECT_EQ(GraphicsEngine::Create(), myEngine);
    EXPECT_EQ(GraphicsEngine::Get(), myEngine);
    GraphicsEngine::Destroy();
    EXPECT_EQ(GraphicsEngine::Get(), nullptr);
    GraphicsEngine::Destroy();
    EXPECT_EQ(log.Count("GraphicsEngine::Create() called twice! That's bad."), 1u) << log.Text();
    EXPECT_EQ(log.Count("GraphicsEngine::Destroy() called but no instance exists!"), 1u) << log.Text();
    myEngine = GraphicsEngine::Create();
}
} // namespace
