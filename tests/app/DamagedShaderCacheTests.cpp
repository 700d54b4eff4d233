// A shader cache damaged on disk (a flipped byte, a copy cut short) is a stale cache at the next
// start: refused before SPIRV-Cross reads it, compiled again and rewritten, never a crash.

#include "GameTestSupport.h"

#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace AppTest;
using TestSupport::LogCapture;

namespace
{
constexpr std::uint32_t OpEntryPoint = 15;
constexpr std::uint32_t OpVariable = 59;
constexpr std::uint32_t OpLoad = 61;

std::string ReadFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first instruction of the opcode in a module's words (after the five header words); the
// index of its first word, or 0.
std::size_t FindInstruction(const std::vector<std::uint32_t>& someWords, std::uint32_t anOpcode)
{
    for (std::size_t at = 5; at < someWords.size() && (someWords[at] >> 16) != 0; at += someWords[at] >> 16)
    {
        if ((someWords[at] & 0xFFFFu) == anOpcode)
            return at;
    }
    return 0;
}

// Each damage is one byte of the game's own module, chosen so that SPIRV-Cross, reading the module
// unchecked, crashes where the case says.
struct Damage
{
    const char* myCase;
    const char* myShader;
    std::uint32_t myOpcode;
    std::size_t myWord; // within the instruction
    std::uint32_t myXor;
};
const Damage ourDamages[] = {
    // The first load's opcode byte flipped: SPIRV-Cross takes it for another instruction and
    // crashes writing GLSL.
    {"a flipped byte", "Bloom_PS", OpLoad, 0, 0x000000FFu},
    // A variable's id past the module's bound (the top byte 0x00 -> 0xFF; in Bloom_PS byte 723 of
    // the file): SPIRV-Cross's parser writes past its id table.
    {"a parse crash", "Sprite_VS", OpVariable, 2, 0xFF000000u},
    // The entry point's function id past the bound: parsed and reflected, then a crash writing GLSL.
    {"a translation crash", "Shadow_GS", OpEntryPoint, 2, 0x0000FF00u},
};

std::string Damaged(const std::string& someBytes, const Damage& aDamage)
{
    std::vector<std::uint32_t> words(someBytes.size() / 4);
    std::memcpy(words.data(), someBytes.data(), words.size() * 4);
    const std::size_t at = FindInstruction(words, aDamage.myOpcode);
    EXPECT_NE(at, 0u) << aDamage.myShader << " has no instruction " << aDamage.myOpcode;
    words[at + aDamage.myWord] ^= aDamage.myXor;
    std::string bytes(words.size() * 4, '\0');
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

class DamagedShaderCache : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ShaderAsset::SetCacheFolder(CacheFolder());
        // The game's own cache, when a run wrote one, so that only the damaged shaders compile.
        std::filesystem::create_directories(CacheFolder());
        const std::filesystem::path gameCache = std::filesystem::path(VIMO_RUN_DIR) / "ShaderCache_Retail";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(gameCache, error))
        {
            if (entry.path().extension() == ".cso")
                std::filesystem::copy_file(entry.path(), CacheFolder() / entry.path().filename(), error);
        }
    }
    void TearDown() override
    {
        GameTest::TearDown();
        ShaderAsset::SetCacheFolder({});
    }

    std::filesystem::path CacheFolder() const { return myFolder.Path() / "ShaderCache_Retail"; }
    static std::filesystem::path Source(const std::string& aShader)
    {
        return RepositoryAssets() / "Shaders" / "Shaders" / (aShader + ".hlsl");
    }
    // What the game writes for the shader: its source compiled by the engine's compiler.
    static std::string Compiled(const std::string& aShader, ShaderType aType)
    {
        Shader shader;
        EXPECT_TRUE(RHI::CompileShader(aShader, aType, ReadFile(Source(aShader)), Source(aShader).string(), shader));
        return std::string(reinterpret_cast<const char*>(shader.GetBytecode()), shader.GetBytecodeSize());
    }
};
} // namespace

TEST_F(DamagedShaderCache, EachDamagedFileIsOneWarningAndARecompiledShaderAndTheFirstFrameIsDrawn)
{
    const ShaderType types[] = {ShaderType::Pixel, ShaderType::Vertex, ShaderType::Geometry};
    std::vector<std::string> compiled;
    for (std::size_t i = 0; i < std::size(ourDamages); ++i)
    {
        compiled.push_back(Compiled(ourDamages[i].myShader, types[i]));
        ASSERT_FALSE(compiled.back().empty());
        std::ofstream(CacheFolder() / (std::string(ourDamages[i].myShader) + ".cso"), std::ios::binary | std::ios::trunc)
            << Damaged(compiled.back(), ourDamages[i]);
    }

    LogCapture log;
    ASSERT_TRUE(StartGame());
    FrameScript script;
    script.myLastFrame = 1;
    EXPECT_EQ(RunFrames(script), 1u);

    for (std::size_t i = 0; i < std::size(ourDamages); ++i)
    {
        const Damage& damage = ourDamages[i];
        SCOPED_TRACE(damage.myCase);
        const std::filesystem::path cacheFile = CacheFolder() / (std::string(damage.myShader) + ".cso");
        EXPECT_EQ(log.Count("Failed to load CSO Shader '" + std::string(damage.myShader) + "'! The cache file '" +
                            cacheFile.string() + "' is refused as stale: "),
                  1u)
            << log.Text();
        EXPECT_EQ(log.Count(cacheFile.string()), 1u) << "one line names the file";
        // Compiled again and the cache rewritten with what the compiler made.
        EXPECT_TRUE(ReadFile(cacheFile) == compiled[i]) << cacheFile;
    }
    EXPECT_FALSE(log.Contains("Failed to load Shader Asset")) << log.Text();
    EXPECT_FALSE(log.Contains("CreateShader() cannot create Shaders")) << log.Text();
}
