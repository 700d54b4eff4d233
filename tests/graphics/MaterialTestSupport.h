#pragma once
// One graphics engine per suite on a hidden offscreen window (GL 4.5, llvmpipe), with an asset
// registry over a temporary tree that holds the engine's own shaders (Assets/Shaders) and the
// small fixture shaders below, each made for one edge of material creation.

#include "EngineTreeSupport.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace MaterialTest
{
using TestSupport::LogCapture;

// The vertex stage of every fixture material: reads only the mesh position.
inline const char* const PositionVS = R"(
struct VertexInput { float4 Position : POSITION; };
float4 main(VertexInput input) : SV_Position { return input.Position; }
)";

// The parameters and texture slots of the default materials.
inline const char* const TintedPS = R"(
cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
    float3 EmissionTint;
    float EmissionStrength;
};
Texture2D AlbedoTexture : register(t0);
Texture2D NormalTexture : register(t1);
SamplerState DefaultSampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target
{
    const float2 uv = position.xy / 64.0f;
    return AlbedoTexture.Sample(DefaultSampler, uv) * Tint + NormalTexture.Sample(DefaultSampler, uv) +
           float4(EmissionTint * EmissionStrength, 0.0f);
}
)";

// A texture past the sixteen slots.
inline const char* const WidePS = R"(
Texture2D First : register(t0);
Texture2D Second : register(t1);
Texture2D Far : register(t16);
SamplerState DefaultSampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target
{
    const float2 uv = position.xy / 64.0f;
    return First.Sample(DefaultSampler, uv) + Second.Sample(DefaultSampler, uv) + Far.Sample(DefaultSampler, uv);
}
)";

// The engine's own frame textures (Perlin noise t60, environment t61, BRDF table t62) beside a
// material texture and one past the slots.
inline const char* const EngineBoundPS = R"(
Texture2D Albedo : register(t0);
Texture2D Noise : register(t60);
TextureCube Environment : register(t61);
Texture2D Brdf : register(t62);
Texture2D Beyond : register(t17);
SamplerState DefaultSampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target
{
    const float2 uv = position.xy / 64.0f;
    return Albedo.Sample(DefaultSampler, uv) + Noise.Sample(DefaultSampler, uv) +
           Environment.Sample(DefaultSampler, float3(uv, 1.0f)) + Brdf.Sample(DefaultSampler, uv) +
           Beyond.Sample(DefaultSampler, uv);
}
)";

// One name at t2 in the vertex stage and at t3 in the pixel stage.
inline const char* const SharedVS = R"(
struct VertexInput { float4 Position : POSITION; };
Texture2D SharedTexture : register(t2);
float4 main(VertexInput input) : SV_Position
{
    return input.Position + SharedTexture.Load(int3(0, 0, 0));
}
)";
inline const char* const SharedPS = R"(
Texture2D SharedTexture : register(t3);
float4 main(float4 position : SV_Position) : SV_Target { return SharedTexture.Load(int3(0, 0, 0)); }
)";

inline const char* const PlainPS = R"(
float4 main(float4 position : SV_Position) : SV_Target { return float4(0.0f, 1.0f, 0.0f, 1.0f); }
)";

// A variable of a type the table lacks between two it has.
inline const char* const OddTypePS = R"(
cbuffer MaterialBuffer : register(b4)
{
    float4 Tint;
    float2x2 Rotation;
    float Strength;
};
float4 main(float4 position : SV_Position) : SV_Target
{
    return Tint * Strength + float4(Rotation[0], Rotation[1]);
}
)";

// 144 bytes: the last variable ends past the 128-byte block.
inline const char* const LongBufferPS = R"(
cbuffer MaterialBuffer : register(b3)
{
    float4x4 First;
    float4x4 Second;
    float4 Overflow;
};
float4 main(float4 position : SV_Position) : SV_Target
{
    return mul(mul(position, First), Second) + Overflow;
}
)";

class MaterialSuite : public GraphicsTest::EngineTreeSuite
{
public:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartTree());
        if (std::filesystem::exists(GraphicsTest::SourceAssets / "Shaders"))
            ourTree->CopySource("Shaders", "Shaders", std::filesystem::copy_options::recursive);
        ourTree->CopyGenerated("Textures", [](const std::filesystem::path& aFile) {
            const std::string name = aFile.filename().string();
            return name == "T_DefaultTexture_C.dds" || name == "T_DefaultTexture_N.dds" ||
                   name == "T_DefaultTexture_M.dds";
        });
        for (const auto& [name, source] : {std::pair{"Fixture_Position_VS", PositionVS},
                                           {"Fixture_Tinted_PS", TintedPS},
                                           {"Fixture_Wide_PS", WidePS},
                                           {"Fixture_EngineBound_PS", EngineBoundPS},
                                           {"Fixture_Shared_VS", SharedVS},
                                           {"Fixture_Shared_PS", SharedPS},
                                           {"Fixture_Plain_PS", PlainPS},
                                           {"Fixture_OddType_PS", OddTypePS},
                                           {"Fixture_LongBuffer_PS", LongBufferPS}})
            ourTree->WriteAsset(std::string("Fixtures/") + name + ".hlsl", source);
        ourTree->WriteAsset("Textures/T_Broken.dds", "DDS but nothing of one");
        ourTree->Scan();

        VimoWindow& window = ourTree->OpenWindow(64u, 48u);
        ourBackBuffer = new Texture();
        ourDepthBuffer = new Texture();
        auto rhi = std::make_unique<RHI>();
        ourIsReady = rhi->Initialize(window.GetHWND(), false, ourBackBuffer, ourDepthBuffer);
        GraphicsEngine::Create()->SetRHI(std::move(rhi));
    }
    static void TearDownTestSuite()
    {
        // The RHI goes before the buffers it was made on.
        if (GraphicsEngine::Get())
            GraphicsEngine::Destroy();
        delete ourBackBuffer;
        delete ourDepthBuffer;
        ourBackBuffer = ourDepthBuffer = nullptr;
        EngineTreeSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override { ASSERT_TRUE(ourIsReady) << "the suite's RHI did not initialise"; }

    static RHI& Rhi() { return *GraphicsEngine::Get()->GetRHI(); }

    static MaterialDesc Desc(const std::string& aName, const std::string& aPixelShader,
                             const std::string& aVertexShader = "Fixture_Position_VS", std::uint8_t aDomain = 0)
    {
        MaterialDesc desc;
        desc.myName = aName;
        desc.myVertexShader = aVertexShader;
        desc.myPixelShader = aPixelShader;
        desc.myDomain = aDomain;
        desc.myPrimitiveTopology = 4;
        return desc;
    }

    // A material made from the description; the test fails when creation does.
    static std::shared_ptr<Material> Make(const MaterialDesc& aDesc)
    {
        auto material = std::make_shared<Material>();
        EXPECT_TRUE(Engine().CreateMaterial(aDesc, *material)) << aDesc.myName;
        return material;
    }

    static bool HasDefaultShaders()
    {
        return std::filesystem::exists(ourTree->AssetRoot() / "Shaders" / "Shaders" / "Deferred_Default_PS.hlsl");
    }

    static inline Texture* ourBackBuffer = nullptr;
    static inline Texture* ourDepthBuffer = nullptr;
};
} // namespace MaterialTest
