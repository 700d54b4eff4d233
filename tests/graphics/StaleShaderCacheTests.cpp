// A cache file that is not what the shader needs, however it came to be so, is refused as stale:
// one warning naming the file and why, the shader compiled again and the file rewritten.

#include "ShaderAssetTestSupport.h"

#include "engine/VimoWindow.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/WindowSuite.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using TestSupport::LogCapture;

namespace
{
// Each way a cache file can fail to be what the shader needs: one warning naming the file and why,
// no error, the shader compiled again and the file rewritten with the fresh compile.
TEST_F(ShaderAssetTest, ACacheFileThatIsNotWhatTheShaderNeedsIsOneWarningAndIsRebuilt)
{
    const auto source = WriteSource("Corrupt_PS.hlsl", PixelSource);
    SetTime(source, myNow - std::chrono::hours(1));
    const ShaderCacheFile::Key key = KeyFor(source);
    Shader fresh;
    ASSERT_TRUE(RHI::CompileShader("Corrupt_PS", ShaderType::Pixel, PixelSource, source.string(), fresh));
    const std::string module = BytesOf(fresh);
    const std::string whole = ShaderCacheFile::Pack(key, module.data(), module.size());
    const auto packed = [](ShaderCacheFile::Key aKey, const std::string& aModule) {
        return ShaderCacheFile::Pack(aKey, aModule.data(), aModule.size());
    };
    const auto changed = [](std::string aBytes, std::size_t anAt, char aXor) {
        aBytes[anAt] = static_cast<char>(aBytes[anAt] ^ aXor);
        return aBytes;
    };
    // The module's first instruction damaged: the validator's refusal, whatever its words.
    std::string badModule = changed(module, 20, '\xFF');

    const struct
    {
        const char* myCase;
        std::string myFile;
        std::string myWhy;
    } cases[] = {
        {"empty", "", "it is 0 bytes long, shorter than a cache header"},
        {"garbage", std::string(200, '\x7f'), "it does not start with a cache header (\"VCSO\")"},
        {"the module alone, as caches were written before the header", module,
         "it does not start with a cache header (\"VCSO\")"},
        {"another layout version", changed(whole, 4, '\x03'),
         "its header is of layout version 2, this engine writes 1"},
        {"cut short", whole.substr(0, whole.size() - 4),
         fmt::format("its header promises {} module bytes but {} follow", module.size(), module.size() - 4)},
        {"a damaged module", changed(whole, ShaderCacheFile::HeaderSize + 40, '\x01'),
         "its module does not match the header's checksum (the file is damaged)"},
        {"another stage's file", packed({ShaderType::Vertex, key.mySourceHash}, myVertexMarker),
         "it holds a vertex shader, not a pixel shader"},
        {"a stage past the known ones", changed(whole, 8, '\x07'), "its header names no shader stage (7)"},
        {"older sources", packed({ShaderType::Pixel, key.mySourceHash ^ 1}, myMarker),
         "it was compiled from other HLSL sources or compile options than the current ones"},
        {"a vertex module behind a pixel header", packed(key, myVertexMarker),
         "its module is a vertex shader, not a pixel shader"},
        {"a module the validator refuses behind a matching header", packed(key, badModule), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        myTemp.Write("bin/ShaderCache_Retail/Corrupt_PS.cso", c.myFile);
        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader 'Corrupt_PS'! The cache file '" +
                            CachePath("Corrupt_PS").string() + "' is refused as stale: " + c.myWhy),
                  1u)
            << log.Text();
        EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
        EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
        EXPECT_TRUE(BytesOf(*asset->GetShader()) == module);
        EXPECT_TRUE(ReadBytes(CachePath("Corrupt_PS")) == whole);
    }
}

// Whatever fails while a cache file is read (an allocation a crafted module provokes, an
// exception of a library) is a stale cache: one warning naming the file and why, the shader
// compiled and the file rewritten, never an exception out of the load.
TEST_F(ShaderAssetTest, AReadOfTheCacheThatThrowsIsAStaleCache)
{
    const auto source = WriteSource("Throws_PS.hlsl", PixelSource);
    PlantMarkerCache(source, myNow + std::chrono::seconds(5));
    Shader fresh;
    ASSERT_TRUE(RHI::CompileShader("Throws_PS", ShaderType::Pixel, PixelSource, source.string(), fresh));

    LogCapture log;
    ShaderCacheFile::SimulateReadFailures(1);
    bool loaded = false;
    std::unique_ptr<ShaderAsset> asset;
    EXPECT_NO_THROW(asset = Load(source, &loaded));
    ShaderCacheFile::SimulateReadFailures(0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader 'Throws_PS'! The cache file '" +
                        CachePath("Throws_PS").string() + "' is refused as stale: reading it failed (std::bad_alloc)"),
              1u)
        << log.Text();
    EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
    EXPECT_TRUE(BytesOf(*asset->GetShader()) == BytesOf(fresh));
    EXPECT_TRUE(ReadBytes(CachePath("Throws_PS")) ==
                ShaderCacheFile::Pack(KeyFor(source), fresh.GetBytecode(), fresh.GetBytecodeSize()));
}

// A source changed to other text whose file time is still older than the cache file (a copy that
// kept its times, a checkout): the header's hash sees it.
TEST_F(ShaderAssetTest, ChangedSourcesWithOlderTimesAreSeenByTheHashAndRebuilt)
{
    const auto source = WriteSource("Hashed_PS.hlsl", "#include \"Colour.hlsli\"\n" + std::string(PixelSource));
    const auto include = WriteSource("Colour.hlsli", "#define COLOUR 1\n");
    const auto old = myNow - std::chrono::hours(2);
    for (const auto& file : {source, include})
        SetTime(file, old);
    PlantMarkerCache(source, myNow - std::chrono::hours(1));
    const auto first = Load(source);
    ASSERT_TRUE(BytesOf(*first->GetShader()) == myMarker)
        << "the planted cache is taken while the sources are as hashed";

    const struct
    {
        const char* myCase;
        std::filesystem::path myFile;
        std::string myText;
    } cases[] = {{"the source", source, "#include \"Colour.hlsli\"\nfloat4 main() : SV_Target { return 0.5; }\n"},
                 {"an include", include, "#define COLOUR 2\n"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        PlantMarkerCache(source, myNow - std::chrono::hours(1));
        myTemp.Write(std::filesystem::relative(c.myFile, myTemp.Path()).string(), c.myText);
        SetTime(c.myFile, old);
        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(BytesOf(*asset->GetShader()) != myMarker);
        EXPECT_EQ(log.Count("is refused as stale: it was compiled from other HLSL sources or compile options than the "
                            "current ones"),
                  1u)
            << log.Text();
        const std::string module = BytesOf(*asset->GetShader());
        EXPECT_TRUE(ReadBytes(CachePath("Hashed_PS")) ==
                    ShaderCacheFile::Pack(KeyFor(source), module.data(), module.size()));
    }
}

// A small geometry shader whose input structure carries member names and member semantics, the
// instructions whose damaged member index SPIRV-Cross read unchecked (the dynamic index keeps the
// structure in the module). Each refused flip costs a compile: the fewer bytes, the faster.
constexpr const char* FlipSource =
    "struct V { float4 P : SV_Position; float U : A; };\n"
    "[maxvertexcount(1)]\n"
    "void main(point V i[1], uint k : SV_PrimitiveID, inout PointStream<V> o) { o.Append(i[k]); }\n";

// The shader tests with the engine's RHI on a hidden offscreen window, so a cached module is tried
// as a GL program before it is taken and pipeline states are made from what was loaded.
class ShaderAssetPipelineTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        ASSERT_TRUE(RhiTest::StartOffscreenVideo()) << SDL_GetError();
        myWindow = std::make_unique<VimoWindow>();
        myWindow->SetSize({32, 32});
        GraphicsEngine* engine = GraphicsEngine::Get();
        auto rhi = std::make_unique<RHI>();
        ASSERT_TRUE(rhi->Initialize(myWindow->GetHWND(), false, engine->GetBackBuffer(), engine->GetDepthBuffer()));
        engine->SetRHI(std::move(rhi), myWindow->GetHWND());
    }
    void TearDown() override
    {
        ShaderAssetTest::TearDown();
        myWindow.reset();
        RhiTest::StopOffscreenVideo();
    }

    // A pipeline state of the one stage aShader is.
    static bool MakesPipeline(const Shader& aShader)
    {
        PipelineStateObjectDesc desc;
        desc.myName = "Flip";
        const void** bytes = aShader.myType == ShaderType::Geometry ? &desc.myGeometryShader
                             : aShader.myType == ShaderType::Vertex ? &desc.myVertexShader
                                                                    : &desc.myPixelShader;
        std::size_t* size = aShader.myType == ShaderType::Geometry ? &desc.myGeometryShaderSize
                            : aShader.myType == ShaderType::Vertex ? &desc.myVertexShaderSize
                                                                   : &desc.myPixelShaderSize;
        *bytes = aShader.GetBytecode();
        *size = aShader.GetBytecodeSize();
        PipelineStateObject pso;
        return GraphicsEngine::Get()->GetRHI()->CreatePipelineStateObject(desc, &pso) && pso.myName == "Flip";
    }

    std::unique_ptr<VimoWindow> myWindow;
};

// Every byte of one cached shader flipped in turn (XOR 0xFF). A flip in the header is loaded as it
// is. A flip in the module is refused by the header's checksum, which is checked here without a
// load; it is then also loaded behind a header that matches, as a module made elsewhere would be,
// so that the validator, the member check, the limits, the translation and the GL program meet
// every damaged module. Each load ends in the cached module (a flip nothing has reason to refuse,
// such as one in a name) or in a fresh compile with the file rewritten whole, and a pipeline state
// is made from what was loaded; never an error line, a crash or a stall.
TEST_F(ShaderAssetPipelineTest, EveryFlippedByteOfACachedShaderEndsInTheCachedOrARecompiledShader)
{
    const auto source = WriteSource("Flip_GS.hlsl", FlipSource);
    SetTime(source, myNow - std::chrono::hours(1));
    bool loaded = false;
    const std::string module = BytesOf(*Load(source, &loaded)->GetShader());
    ASSERT_TRUE(loaded);
    const std::string whole = ReadBytes(CachePath("Flip_GS"));
    const ShaderCacheFile::Key key = KeyFor(source);
    ASSERT_TRUE(whole == ShaderCacheFile::Pack(key, module.data(), module.size()));

    // The member indices that once aborted or stalled SPIRV-Cross must be among the bytes refused.
    std::vector<std::size_t> memberIndexBytes;
    for (std::size_t at = 20; at + 12 <= module.size();)
    {
        std::uint32_t word = 0;
        std::memcpy(&word, module.data() + at, 4);
        if ((word & 0xFFFFu) == 5633u || (word & 0xFFFFu) == 6u)
            memberIndexBytes.push_back(ShaderCacheFile::HeaderSize + at + 8 + 3);
        at += std::max<std::size_t>(4, (word >> 16) * 4);
    }
    ASSERT_GE(memberIndexBytes.size(), 4u) << "the shader has member names and member semantics";

    std::size_t cached = 0;
    std::vector<std::size_t> refused;
    for (std::size_t at = 0; at < whole.size(); ++at)
    {
        std::string damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
        if (at >= ShaderCacheFile::HeaderSize)
        {
            std::string_view unpacked;
            std::string why;
            ASSERT_FALSE(ShaderCacheFile::Unpack(damaged, key, unpacked, why)) << "byte " << at;
            ASSERT_EQ(why, "its module does not match the header's checksum (the file is damaged)") << "byte " << at;
            const std::string_view flipped = std::string_view(damaged).substr(ShaderCacheFile::HeaderSize);
            damaged = ShaderCacheFile::Pack(key, flipped.data(), flipped.size());
        }
        myTemp.Write("bin/ShaderCache_Retail/Flip_GS.cso", damaged);
        LogCapture log;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded) << "byte " << at;
        ASSERT_FALSE(log.Contains("ERROR")) << "byte " << at << "\n" << log.Text();
        const std::string taken = BytesOf(*asset->GetShader());
        ASSERT_TRUE(MakesPipeline(*asset->GetShader())) << "byte " << at << "\n" << log.Text();
        ASSERT_FALSE(log.Contains("ERROR")) << "byte " << at << "\n" << log.Text();
        if (at >= ShaderCacheFile::HeaderSize && taken == damaged.substr(ShaderCacheFile::HeaderSize))
        {
            ++cached;
            ASSERT_EQ(log.Text(), "") << "byte " << at;
            continue;
        }
        refused.push_back(at);
        ASSERT_TRUE(taken == module) << "byte " << at;
        ASSERT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader 'Flip_GS'! The cache file '" +
                            CachePath("Flip_GS").string() + "' is refused as stale: "),
                  1u)
            << "byte " << at << "\n"
            << log.Text();
        ASSERT_TRUE(ReadBytes(CachePath("Flip_GS")) == whole) << "byte " << at;
    }
    EXPECT_GT(cached, 0u);
    EXPECT_GT(refused.size(), ShaderCacheFile::HeaderSize);
    for (std::size_t at : memberIndexBytes)
        EXPECT_TRUE(std::find(refused.begin(), refused.end(), at) != refused.end()) << "member index byte " << at;
}
} // namespace
