// Shader costs at level load: compiling a 100-line pixel shader with two includes, loading it
// from the compiled-shader cache (file read, include scan with time stamps, module parse), and
// turning its SPIR-V into GLSL with reflection, as pipeline creation does.

#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Written to disk as Shaders/Frame.hlsli so that the first #include of PixelSource names a real
// file; its two constant buffers, at b0 and b3, are among what reflection reports for the compiled
// shader.
constexpr const char* FrameInclude = R"(#pragma pack_matrix(row_major)
cbuffer FrameBuffer : register(b0)
{
    float4x4 View;
    float4x4 Projection;
    float4 CameraPosition;
    float NearPlane;
    float FarPlane;
    float Time;
    float DeltaTime;
};

cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
    float3 EmissionTint;
    float EmissionStrength;
};
)";

// Written as Shaders/Lighting.hlsli; the shader's four-light loop and its environment term call
// these functions.
constexpr const char* LightingInclude = R"(static const float PI = 3.14159265f;

float DistributionGGX(float3 n, float3 h, float roughness)
{
    float a = roughness * roughness;
    float a2 = a * a;
    float nh = max(dot(n, h), 0.0f);
    float d = nh * nh * (a2 - 1.0f) + 1.0f;
    return a2 / max(PI * d * d, 0.0001f);
}

float GeometrySchlick(float nv, float roughness)
{
    float k = (roughness + 1.0f) * (roughness + 1.0f) / 8.0f;
    return nv / (nv * (1.0f - k) + k);
}

float3 FresnelSchlick(float cosTheta, float3 f0)
{
    return f0 + (1.0f - f0) * pow(saturate(1.0f - cosTheta), 5.0f);
}

float3 EvaluateLight(float3 albedo, float3 n, float3 v, float3 l, float3 radiance, float roughness, float metalness)
{
    float3 h = normalize(v + l);
    float3 f0 = lerp(float3(0.04f, 0.04f, 0.04f), albedo, metalness);
    float3 f = FresnelSchlick(max(dot(h, v), 0.0f), f0);
    float nv = max(dot(n, v), 0.0f);
    float nl = max(dot(n, l), 0.0f);
    float g = GeometrySchlick(nv, roughness) * GeometrySchlick(nl, roughness);
    float3 specular = DistributionGGX(n, h, roughness) * g * f / max(4.0f * nv * nl, 0.0001f);
    float3 diffuse = (1.0f - f) * (1.0f - metalness) * albedo / PI;
    return (diffuse + specular) * radiance * nl;
}
)";

// The shader that every benchmark here compiles, caches or translates; the unrolled loop over four
// lights and the four textures, cube map and sampler give it a realistic size.
constexpr const char* PixelSource = R"(#include "Frame.hlsli"
#include "Lighting.hlsli"

Texture2D AlbedoTexture : register(t0);
Texture2D NormalTexture : register(t1);
Texture2D MaterialTexture : register(t2);
Texture2D EffectsTexture : register(t3);
TextureCube EnvironmentCube : register(t61);
SamplerState LinearWrap : register(s0);

struct PixelInput
{
    float4 Position : SV_Position;
    float4 WorldPosition : WORLDPOSITION;
    float3 Normal : NORMAL;
    float3 Tangent : TANGENT;
    float3 Binormal : BINORMAL;
    float2 UV : TEXCOORD0;
};

float3 NormalFromMap(PixelInput input)
{
    float3 sampled = NormalTexture.Sample(LinearWrap, input.UV).xyz * 2.0f - 1.0f;
    float3x3 tbn = float3x3(normalize(input.Tangent), normalize(input.Binormal), normalize(input.Normal));
    return normalize(mul(sampled, tbn));
}

float4 main(PixelInput input) : SV_Target
{
    float4 albedo = AlbedoTexture.Sample(LinearWrap, input.UV) * Tint;
    float4 material = MaterialTexture.Sample(LinearWrap, input.UV);
    float3 n = NormalFromMap(input);
    float3 v = normalize(CameraPosition.xyz - input.WorldPosition.xyz);
    float3 color = float3(0.0f, 0.0f, 0.0f);
    [unroll]
    for (int i = 0; i < 4; ++i)
    {
        float angle = Time + i * 1.5707963f;
        float3 lightPosition = float3(cos(angle) * 500.0f, 300.0f, sin(angle) * 500.0f);
        float3 toLight = lightPosition - input.WorldPosition.xyz;
        float distance = length(toLight);
        float3 radiance = float3(1.0f, 0.95f, 0.9f) * 1000000.0f / max(distance * distance, 1.0f);
        color += EvaluateLight(albedo.rgb, n, v, toLight / distance, radiance, material.g, material.b);
    }
    float3 reflected = reflect(-v, n);
    float3 environment = EnvironmentCube.SampleLevel(LinearWrap, reflected, material.g * 8.0f).rgb;
    color += environment * FresnelSchlick(max(dot(n, v), 0.0f), lerp(0.04f.xxx, albedo.rgb, material.b)) * material.r;
    float3 emission = EffectsTexture.Sample(LinearWrap, input.UV).rgb * EmissionTint * EmissionStrength;
    return float4(color + emission, albedo.a);
}
)";

// Holds the shader sources in a temporary folder for the whole run and creates the graphics engine
// that the benchmarks call into.
class ShaderFiles
{
public:
    ShaderFiles()
    {
        // The process id in the folder name keeps two runs at the same time from writing into each
        // other's files.
        myFolder = std::filesystem::temp_directory_path() / ("vimo_shader_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(myFolder / "Shaders");
        Write("Shaders/Frame.hlsli", FrameInclude);
        Write("Shaders/Lighting.hlsli", LightingInclude);
        Write("Shaders/Lit_PS.hlsl", PixelSource);
        // The compiled-shader cache sits inside the temporary folder, so the destructor's
        // remove_all deletes it too and each run starts with an empty cache.
        ShaderAsset::SetCacheFolder(myFolder / "ShaderCache_Retail");
        GraphicsEngine::Create();
    }
    ~ShaderFiles()
    {
        // The engine is destroyed before the folder is removed, so removal happens only once the
        // engine's work is done.
        GraphicsEngine::Destroy();
        // The error_code overload does not throw; if removal fails, the folder is left behind and
        // the error is ignored.
        std::error_code error;
        std::filesystem::remove_all(myFolder, error);
    }
    std::filesystem::path Source() const { return myFolder / "Shaders/Lit_PS.hlsl"; }

private:
    // Binary mode writes the text byte for byte. The temporary stream is flushed and closed at the
    // end of the statement, so the file is complete before the next Write.
    void Write(const std::string& aRelative, const std::string& aText) const
    {
        std::ofstream(myFolder / aRelative, std::ios::binary) << aText;
    }
    std::filesystem::path myFolder;
};

ShaderFiles& Files()
{
    // Function-local static: it is built on the first call, from whichever benchmark runs first,
    // and torn down at program exit.
    static ShaderFiles files;
    return files;
}

// Compiles from the source text on every iteration into a fresh Shader, so no bytecode carries
// over from one iteration to the next.
void BM_CompilePixelShaderWithTwoIncludes(benchmark::State& aState)
{
    const std::string path = Files().Source().string();
    for (auto _ : aState)
    {
        Shader shader;
        if (!RHI::CompileShader("Lit_PS", ShaderType::Pixel, PixelSource, path, shader))
            aState.SkipWithError("the shader does not compile");
        // Keeps the compiled bytecode observable so the compile cannot be optimized away.
        benchmark::DoNotOptimize(shader.myBytecode.data());
    }
}
BENCHMARK(BM_CompilePixelShaderWithTwoIncludes)->Unit(benchmark::kMillisecond);

// The untimed first load compiles the shader and fills the cache, so every timed Load after it
// takes the cached path.
void BM_LoadFromCache(benchmark::State& aState)
{
    const std::filesystem::path source = Files().Source();
    {
        // This inner scope ends the first asset's lifetime before timing begins, so it does not
        // stay alive during the timed loop.
        ShaderAsset first;
        first.myName = "Lit_PS";
        if (!first.Load(source))
            aState.SkipWithError("the first load failed");
    }
    for (auto _ : aState)
    {
        ShaderAsset asset;
        asset.myName = "Lit_PS";
        if (!asset.Load(source))
            aState.SkipWithError("the cached load failed");
        benchmark::DoNotOptimize(asset.GetShader());
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMicrosecond);

// The shader is compiled once, outside the timing, and each iteration times reflection and GLSL
// translation of the same bytecode together.
void BM_TranslateToGlslWithReflection(benchmark::State& aState)
{
    Shader shader;
    if (!RHI::CompileShader("Lit_PS", ShaderType::Pixel, PixelSource, Files().Source().string(), shader))
    {
        aState.SkipWithError("the shader does not compile");
        return;
    }
    for (auto _ : aState)
    {
        GlslStage stage;
        std::string error;
        // Reflection and translation both read the same bytecode; the reflected info is then kept
        // live through DoNotOptimize.
        const ShaderInfo info = RHI::ReflectShader(shader.GetBytecode(), shader.GetBytecodeSize());
        if (!GlslTranslator::Translate(shader.GetBytecode(), shader.GetBytecodeSize(), stage, error))
            aState.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(info.myConstantBuffers.data());
        benchmark::DoNotOptimize(stage.mySource.data());
    }
}
BENCHMARK(BM_TranslateToGlslWithReflection)->Unit(benchmark::kMicrosecond);
} // namespace
