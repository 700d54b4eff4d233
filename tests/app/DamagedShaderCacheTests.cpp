// A shader cache damaged on disk is a stale cache at the next start: refused before SPIRV-Cross
// reads it, compiled again and rewritten, never a crash, a stall or an error line. The fixtures in
// damaged_cache/ are four files the game's cache really held once (written before cache files had
// a header), each of which stopped, stalled or broke the game.

#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

using namespace AppTest;
using TestSupport::LogCapture;

namespace
{
struct DamagedFile
{
    const char* myCase;
    const char* myFixture;
    const char* myShader;
    // What the cache check says of the module once it stands behind a matching header.
    const char* myModuleRefusal;
};
const DamagedFile ourDamagedFiles[] = {
    // OpMemberDecorateString's member 0 became 0xFF000000: SPIRV-Cross aborted every start.
    {"byte 1035 of Shadow_GS flipped", "Shadow_GS.byte1035.cso", "Shadow_GS", "names member 4278190080 of structure"},
    // Its member 2 became 0x00FF0002: every start took 80-90 s and 6 GB in SPIRV-Cross.
    {"byte 1094 of Shadow_GS flipped", "Shadow_GS.byte1094.cso", "Shadow_GS", "names member 16711682 of structure"},
    // The semantic "POSITION" damaged: accepted, 48 error lines, the menus without their UI material.
    {"byte 716 of Sprite_VS flipped", "Sprite_VS.byte716.cso", "Sprite_VS", nullptr},
    // A whole vertex shader: the game stopped at every start until the cache was deleted by hand.
    {"a vertex shader saved as Bloom_PS", "Bloom_PS.vertex.cso", "Bloom_PS",
     "its module is a vertex shader, not a pixel shader"},
};

// Modules changed and sealed behind a header whose length and checksum match them, as an attacker
// would: only the module's own checks stand between them and the driver. Each is the game's own
// compile of the shader with one value changed.
struct ResealedModule
{
    const char* myCase;
    const char* myFixture;
    const char* myShader;
    // What the cache check says of the module behind a matching header.
    const char* myRefusal;
};
const ResealedModule ourResealedModules[] = {
    // A member Offset's low byte XOR 0xAF (byte 2208 of the file, 156 made 51): SPIRV-Cross could not
    // write its GLSL ("Buffer block cannot be expressed..."), and every start failed.
    {"a member Offset of Default_VS changed", "Default_VS.offset.spv", "Default_VS", "cannot be made into GLSL"},
    // A Location decoration of 2^31-1: the driver crashed in its program link at every start.
    {"a Location of 2^31-1 in Shadow_GS", "Shadow_GS.location.spv", "Shadow_GS", "at location 2147483647"},
    // The joint array's length constant at 2^28: the driver cleared a 16 GB uniform array.
    {"Default_VS's joint array 2^28 long", "Default_VS.joints.spv", "Default_VS", "an array of 268435456 elements"},
};

std::string ReadFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path Fixture(const DamagedFile& aFile)
{
    return std::filesystem::path(VIMO_TEST_DATA_DIR) / "damaged_cache" / aFile.myFixture;
}

std::filesystem::path Source(const std::string& aShader)
{
    return std::filesystem::path(VIMO_ASSETS_DIR) / "Shaders" / "Shaders" / (aShader + ".hlsl");
}

ShaderCacheFile::Key KeyFor(const std::string& aShader)
{
    ShaderAsset::DependencySet files;
    return {*ShaderAsset::TypeFromName(aShader), ShaderAsset::ScanSources(Source(aShader), files)};
}

// What the game writes for the shader: its source compiled by the engine's compiler, behind the
// header for the sources as they are.
std::string FreshCacheFile(const std::string& aShader)
{
    Shader shader;
    EXPECT_TRUE(RHI::CompileShader(aShader, *ShaderAsset::TypeFromName(aShader), ReadFile(Source(aShader)),
                                   Source(aShader).string(), shader));
    return ShaderCacheFile::Pack(KeyFor(aShader), shader.GetBytecode(), shader.GetBytecodeSize());
}

class DamagedShaderCache : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ShaderAsset::SetCacheFolder(CacheFolder());
    }
    void TearDown() override
    {
        GameTest::TearDown();
        ShaderAsset::SetCacheFolder({});
    }

    // The game's own cache, when a run wrote one, so that only the damaged shaders compile.
    void CopyGameCache() const
    {
        std::filesystem::remove_all(CacheFolder());
        std::filesystem::create_directories(CacheFolder());
        const std::filesystem::path gameCache = std::filesystem::path(VIMO_RUN_DIR) / "ShaderCache_Retail";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(gameCache, error))
        {
            if (entry.path().extension() == ".cso")
                std::filesystem::copy_file(entry.path(), CacheFolder() / entry.path().filename(), error);
        }
    }

    std::filesystem::path CacheFolder() const { return myFolder.Path() / "ShaderCache_Retail"; }
    std::filesystem::path CacheFile(const DamagedFile& aFile) const
    {
        return CacheFolder() / (std::string(aFile.myShader) + ".cso");
    }
};
} // namespace

// The mean of a 5 x 5 block's red, green and blue around a point (rows from the top).
int MeanAround(const PixelImage& anImage, int anX, int aY, int aShift)
{
    int sum = 0;
    for (int y = aY - 2; y <= aY + 2; ++y)
    {
        for (int x = anX - 2; x <= anX + 2; ++x)
            sum += static_cast<int>(
                (anImage.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) >> aShift) & 0xFF);
    }
    return sum / 25;
}

int Difference(const PixelImage& anImage, int anX, int aY, int anOtherX, int anOtherY)
{
    int difference = 0;
    for (int shift : {24, 16, 8})
        difference += std::abs(MeanAround(anImage, anX, aY, shift) - MeanAround(anImage, anOtherX, anOtherY, shift));
    return difference;
}

TEST_F(DamagedShaderCache, EachDamagedFileStartsTheGameCleanAndIsRewrittenAsAFreshCompile)
{
    // Two starts, as Shadow_GS has two fixtures. The first shows the main menu without the splash:
    // with Sprite_VS's damaged semantic taken, the menu lost its UI material and no button was drawn.
    const std::vector<std::vector<const DamagedFile*>> starts = {
        {&ourDamagedFiles[0], &ourDamagedFiles[2], &ourDamagedFiles[3]}, {&ourDamagedFiles[1]}};
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    for (const auto& files : starts)
    {
        const bool withMenu = &files == &starts.front();
        CopyGameCache();
        for (const DamagedFile* file : files)
            std::filesystem::copy_file(Fixture(*file), CacheFile(*file),
                                       std::filesystem::copy_options::overwrite_existing);

        LogCapture log;
        WriteSettings(SmallWindow(), assets);
        ASSERT_TRUE(Game::Initialize(nullptr, 0));
        // The menu settles for 30 frames, as the menu read-back test lets it; only the last is drawn.
        constexpr std::uint64_t MenuFrame = 30;
        PixelImage menu;
        std::vector<std::pair<int, int>> buttonCentres;
        FrameScript script;
        script.myLastFrame = withMenu ? MenuFrame : 1;
        script.myRender = [&](std::uint64_t aFrame) { return aFrame == script.myLastFrame; };
        script.myAfter = [&](std::uint64_t aFrame) {
            if (!withMenu || aFrame != MenuFrame)
                return;
            EXPECT_TRUE(menu.ReadBack(*GraphicsEngine::Get()->GetRHI(), *GraphicsEngine::Get()->GetBackBuffer()));
            SceneManager& scenes = *Engine::Get()->GetSceneManager();
            if (UIManager* ui = UIManager::Of(scenes.GetScene(scenes.GetStackSize() - 1)))
            {
                for (const UI_Button* button : ui->GetButtons())
                {
                    const CommonUtilities::Vector4<float> rect = button->GetScreenRect();
                    buttonCentres.emplace_back(static_cast<int>((rect.x + rect.z) * 0.5f),
                                               static_cast<int>(menu.GetHeight()) -
                                                   static_cast<int>((rect.y + rect.w) * 0.5f));
                }
            }
        };
        EXPECT_EQ(RunFrames(script), script.myLastFrame);
        Game::Shutdown();
        if (withMenu)
        {
            ASSERT_EQ(buttonCentres.size(), 5u);
            // Each button's middle against a corner no widget covers.
            for (const auto& [x, y] : buttonCentres)
                EXPECT_GT(Difference(menu, x, y, 3, 3), 30) << "the button at " << x << ", " << y << " is not drawn";
        }

        for (const DamagedFile* file : files)
        {
            SCOPED_TRACE(file->myCase);
            const std::string path = CacheFile(*file).string();
            EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader '" +
                                std::string(file->myShader) + "'! The cache file '" + path +
                                "' is refused as stale: it does not start with a cache header"),
                      1u)
                << log.Text();
            EXPECT_EQ(log.Count(path), 1u) << "one line names the file";
            EXPECT_TRUE(ReadFile(CacheFile(*file)) == FreshCacheFile(file->myShader)) << path;
        }
        // The one error is the splash video this test's asset tree leaves out.
        EXPECT_EQ(log.Count("[  ERROR  ]"), log.Count("[  ERROR  ] [Asset] Could not load Asset 'VID_SplashScreen'!"))
            << log.Text();
        EXPECT_FALSE(log.Contains("[  FATAL  ]")) << log.Text();
    }
}

// Behind a header that matches, each fixture's module still reaches only the validator and the
// stage check, which refuse the two member indices (no abort, no gigabytes) and the vertex shader.
// The damaged semantic is a module the validator has no reason to refuse: only the header's
// checksum keeps it out.
TEST(DamagedShaderModule, BehindAMatchingHeaderTheFixturesModulesAreRefusedByTheValidatorOrTheStageCheck)
{
    GraphicsEngine* engine = GraphicsEngine::Create();
    TestSupport::TempFolder folder;
    for (const DamagedFile& file : ourDamagedFiles)
    {
        SCOPED_TRACE(file.myCase);
        const std::string module = ReadFile(Fixture(file));
        const ShaderCacheFile::Key key = KeyFor(file.myShader);
        const std::filesystem::path path =
            folder.Write(std::string(file.myShader) + ".cso", ShaderCacheFile::Pack(key, module.data(), module.size()));
        LogCapture log;
        Shader shader;
        const bool loaded = engine->LoadShaderFromCSO(path, file.myShader, key, shader);
        if (!file.myModuleRefusal)
        {
            EXPECT_TRUE(loaded) << log.Text();
            EXPECT_EQ(log.Text(), "");
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(shader.HasBytecode());
        EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader '" + std::string(file.myShader) +
                            "'! The cache file '" + path.string() + "' is refused as stale: "),
                  1u)
            << log.Text();
        EXPECT_TRUE(log.Contains(file.myModuleRefusal)) << log.Text();
    }
    GraphicsEngine::Destroy();
}

// Behind a header that matches, each resealed module is refused by the cache check (the limits, or
// the translation), before any GL program is made of it.
TEST(DamagedShaderModule, BehindAMatchingHeaderTheResealedModulesAreRefusedBeforeTheDriver)
{
    GraphicsEngine* engine = GraphicsEngine::Create();
    TestSupport::TempFolder folder;
    for (const ResealedModule& file : ourResealedModules)
    {
        SCOPED_TRACE(file.myCase);
        const std::string module =
            ReadFile(std::filesystem::path(VIMO_TEST_DATA_DIR) / "damaged_cache" / file.myFixture);
        ASSERT_FALSE(module.empty());
        const ShaderCacheFile::Key key = KeyFor(file.myShader);
        const std::filesystem::path path =
            folder.Write(std::string(file.myShader) + ".cso", ShaderCacheFile::Pack(key, module.data(), module.size()));
        LogCapture log;
        Shader shader;
        EXPECT_FALSE(engine->LoadShaderFromCSO(path, file.myShader, key, shader));
        EXPECT_FALSE(shader.HasBytecode());
        EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader '" + std::string(file.myShader) +
                            "'! The cache file '" + path.string() + "' is refused as stale: "),
                  1u)
            << log.Text();
        EXPECT_TRUE(log.Contains(file.myRefusal)) << log.Text();
    }
    GraphicsEngine::Destroy();
}

// The resealed modules in the game's cache: each start runs clean, with one warning naming the file
// and the file rewritten as a fresh compile (two starts, as two of them are Default_VS's).
TEST_F(DamagedShaderCache, EachResealedModuleStartsTheGameCleanAndIsRewrittenAsAFreshCompile)
{
    const std::vector<std::vector<const ResealedModule*>> starts = {{&ourResealedModules[0], &ourResealedModules[1]},
                                                                    {&ourResealedModules[2]}};
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    for (const auto& files : starts)
    {
        CopyGameCache();
        for (const ResealedModule* file : files)
        {
            const std::string module =
                ReadFile(std::filesystem::path(VIMO_TEST_DATA_DIR) / "damaged_cache" / file->myFixture);
            std::ofstream(CacheFolder() / (std::string(file->myShader) + ".cso"), std::ios::binary)
                << ShaderCacheFile::Pack(KeyFor(file->myShader), module.data(), module.size());
        }
        LogCapture log;
        WriteSettings(SmallWindow(), assets);
        ASSERT_TRUE(Game::Initialize(nullptr, 0));
        FrameScript script;
        script.myLastFrame = 3;
        script.myRender = [](std::uint64_t) { return true; };
        EXPECT_EQ(RunFrames(script), script.myLastFrame);
        Game::Shutdown();
        for (const ResealedModule* file : files)
        {
            SCOPED_TRACE(file->myCase);
            const std::filesystem::path path = CacheFolder() / (std::string(file->myShader) + ".cso");
            EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader '" +
                                std::string(file->myShader) + "'! The cache file '" + path.string() +
                                "' is refused as stale: "),
                      1u)
                << log.Text();
            EXPECT_TRUE(log.Contains(file->myRefusal)) << log.Text();
            EXPECT_TRUE(ReadFile(path) == FreshCacheFile(file->myShader)) << path;
        }
        EXPECT_EQ(log.Count("[  ERROR  ]"), log.Count("[  ERROR  ] [Asset] Could not load Asset 'VID_SplashScreen'!"))
            << log.Text();
        EXPECT_FALSE(log.Contains("[  FATAL  ]")) << log.Text();
    }
}

// A module that passes every check of the cache and that the pipeline state made from it cannot
// use: Sprite_VS with the damaged semantic behind a matching header, which the input layout of the
// UI material does not feed (48 error lines and the menus without their UI material). One warning
// naming the file and why, the file rewritten as a fresh compile, a start without an error line.
TEST_F(DamagedShaderCache, AResealedModuleThePipelineStateCannotUseStartsTheGameCleanAndIsRewritten)
{
    const std::filesystem::path assets = MirrorAssetsWithout({"VID_SplashScreen.mp4"});
    CopyGameCache();
    const DamagedFile& file = ourDamagedFiles[2];
    const std::string module = ReadFile(Fixture(file));
    std::ofstream(CacheFile(file), std::ios::binary)
        << ShaderCacheFile::Pack(KeyFor(file.myShader), module.data(), module.size());

    LogCapture log;
    WriteSettings(SmallWindow(), assets);
    ASSERT_TRUE(Game::Initialize(nullptr, 0));
    FrameScript script;
    script.myLastFrame = 3;
    script.myRender = [](std::uint64_t) { return true; };
    EXPECT_EQ(RunFrames(script), script.myLastFrame);
    Game::Shutdown();

    EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader 'Sprite_VS'! The cache file '" +
                        CacheFile(file).string() +
                        "' is refused as stale: pipeline state 'M_DefaultUIMaterial' cannot use it: its input layout "
                        "does not feed it: the vertex shader reads "),
              1u)
        << log.Text();
    EXPECT_EQ(log.Count(CacheFile(file).string()), 1u) << "one line names the file";
    EXPECT_TRUE(ReadFile(CacheFile(file)) == FreshCacheFile(file.myShader));
    EXPECT_EQ(log.Count("[  ERROR  ]"), log.Count("[  ERROR  ] [Asset] Could not load Asset 'VID_SplashScreen'!"))
        << log.Text();
    EXPECT_FALSE(log.Contains("[  FATAL  ]")) << log.Text();
}
