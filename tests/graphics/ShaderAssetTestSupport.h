#pragma once
// The shader asset tests' fixture, and the sources and byte reads the shader tests share.

#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ShaderAssetTesting
{
// The sources and the byte reads the shader tests share.
class ShaderTestBase : public ::testing::Test
{
protected:
    static constexpr const char* PixelSource = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }\n";
    static constexpr const char* MarkerSource = "float4 main() : SV_Target { return float4(0, 0, 1, 1); }\n";
    static constexpr const char* VertexMarkerSource =
        "float4 main(float4 p : POSITION) : SV_Position { return p * 2; }\n";

    static std::string ReadBytes(const std::filesystem::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string BytesOf(const Shader& aShader)
    {
        return aShader.HasBytecode()
                   ? std::string(reinterpret_cast<const char*>(aShader.GetBytecode()), aShader.GetBytecodeSize())
                   : std::string();
    }
};
} // namespace ShaderAssetTesting

// Shader sources under <temp>/Assets, the cache under <temp>/bin/ShaderCache_Retail, a graphics
// engine for the asset to call.
class ShaderAssetTest : public ShaderAssetTesting::ShaderTestBase
{
protected:
    using Clock = std::filesystem::file_time_type::clock;

    void SetUp() override
    {
        ShaderAsset::SetCacheFolder(CacheFolder());
        GraphicsEngine::Create();
        // Valid shaders that the sources never compile to: finding one loaded proves the cache was
        // used.
        Shader marker;
        ASSERT_TRUE(RHI::CompileShader("Marker_PS", ShaderType::Pixel, MarkerSource, "Marker_PS.hlsl", marker));
        myMarker = BytesOf(marker);
        ASSERT_TRUE(RHI::CompileShader("Marker_VS", ShaderType::Vertex, VertexMarkerSource, "Marker_VS.hlsl", marker));
        myVertexMarker = BytesOf(marker);
    }
    void TearDown() override
    {
        GraphicsEngine::Destroy();
        ShaderAsset::SetCacheFolder({});
    }

    std::filesystem::path CacheFolder() const { return myTemp.Path() / "bin" / "ShaderCache_Retail"; }
    std::filesystem::path CachePath(const std::string& aName) const { return CacheFolder() / (aName + ".cso"); }
    std::filesystem::path WriteSource(const std::string& aRelative, const std::string& aText) const
    {
        return myTemp.Write("Assets/" + aRelative, aText);
    }

    // A fresh asset named after the file's stem, as the registry makes one.
    std::unique_ptr<ShaderAsset> Load(const std::filesystem::path& aPath, bool* aOutResult = nullptr)
    {
        auto asset = std::make_unique<ShaderAsset>();
        asset->myName = aPath.stem().string();
        asset->myPath = aPath.string();
        const bool result = asset->Load(aPath);
        if (aOutResult)
            *aOutResult = result;
        return asset;
    }

    // What the cache file of the shader made from aSource must say of itself.
    static ShaderCacheFile::Key KeyFor(const std::filesystem::path& aSource)
    {
        ShaderAsset::DependencySet files;
        return {*ShaderAsset::TypeFromName(aSource.stem().string()), ShaderAsset::ScanSources(aSource, files)};
    }

    // The cache holds the marker of the shader's stage behind a header that matches the sources now,
    // and has the time given.
    void PlantMarkerCache(const std::filesystem::path& aSource, Clock::time_point aTime) const
    {
        const ShaderCacheFile::Key key = KeyFor(aSource);
        const std::string& marker = key.myStage == ShaderType::Vertex ? myVertexMarker : myMarker;
        myTemp.Write("bin/ShaderCache_Retail/" + aSource.stem().string() + ".cso",
                     ShaderCacheFile::Pack(key, marker.data(), marker.size()));
        std::filesystem::last_write_time(CachePath(aSource.stem().string()), aTime);
    }

    static void SetTime(const std::filesystem::path& aPath, Clock::time_point aTime)
    {
        std::filesystem::last_write_time(aPath, aTime);
    }

    TestSupport::TempFolder myTemp;
    std::string myMarker;
    std::string myVertexMarker;
    const Clock::time_point myNow = Clock::now();
};
