// A cache folder that cannot be written, walked or made, and an entry in a cache file's place that
// is no file: one warning each, and every shader still loads.

#include "ShaderAssetTestSupport.h"

#include <functional>

#include <sys/stat.h>

using TestSupport::LogCapture;

namespace
{
// A cache folder that cannot be written (here a file in its place) fails every shader alike: each
// is compiled and loads, and the folder is named in one warning, not two error lines per shader.
TEST_F(ShaderAssetTest, AnUnwritableCacheFolderIsOneWarningAndEveryShaderStillLoads)
{
    myTemp.Write("bin/ShaderCache_Retail", "a file where the cache folder belongs");
    const auto first = WriteSource("First_PS.hlsl", PixelSource);
    const auto second = WriteSource("Second_PS.hlsl", MarkerSource);
    LogCapture log;
    for (const auto& source : {first, second, first})
    {
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        EXPECT_TRUE(loaded) << source;
        EXPECT_TRUE(asset->GetShader() && asset->GetShader()->HasBytecode()) << source;
    }
    EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
    EXPECT_EQ(
        log.Count("[ WARNING ] [Asset] The shader cache folder '" + CacheFolder().string() + "' cannot be written ("),
        1u)
        << log.Text();
    EXPECT_TRUE(log.Contains("The first was 'First_PS'.")) << log.Text();
    EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheFolder()));
}

// Whatever stands in a cache file's place that is not a file is looked at, never opened: a folder
// failed to read and was said to be "not found" while a second line said the folder "cannot be
// written", at every start; a pipe waited for ever; a device never ended. Each is one warning
// naming the entry, the shader loads, and the entry is replaced by the fresh file unless that
// would lose something (a folder holding files is left, and said again at the next load).
TEST_F(ShaderAssetTest, ACacheEntryThatIsNotAFileIsOneWarningAndReplacedUnlessItHoldsFiles)
{
    const auto source = WriteSource("Entry_PS.hlsl", PixelSource);
    const std::filesystem::path entry = CachePath("Entry_PS");
    const struct
    {
        const char* myCase;
        std::function<void()> myMake;
        const char* myWhy;
        bool myReplaced;
    } cases[] = {
        {"an empty folder", [&] { std::filesystem::create_directories(entry); },
         "it is a folder, not a file; the empty folder is removed and the file written.", true},
        {"a folder holding a file", [&] { myTemp.Write("bin/ShaderCache_Retail/Entry_PS.cso/note.txt", "kept"); },
         "it is a folder holding files, not a file; it is left as it is, and the shader is compiled at every start "
         "until it is moved away.",
         false},
        {"a link to itself", [&] { std::filesystem::create_symlink("Entry_PS.cso", entry); },
         "it is a link that cannot be followed (Too many levels of symbolic links), not a file.", true},
        {"a link to a folder", [&] { std::filesystem::create_directory_symlink(myTemp.Path() / "Assets", entry); },
         "it is a link to a folder, not a file.", true},
        {"a link to a device that never ends", [&] { std::filesystem::create_symlink("/dev/zero", entry); },
         "it is a link to no regular file.", true},
        {"a pipe no one writes", [&] { ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0); }, "it is no regular file.", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        std::filesystem::remove_all(CacheFolder());
        std::filesystem::create_directories(CacheFolder());
        c.myMake();
        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        EXPECT_TRUE(loaded);
        ASSERT_TRUE(asset->GetShader() && asset->GetShader()->HasBytecode());
        EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
        EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader 'Entry_PS'! The cache file '" +
                            entry.string() + "' is refused as stale: " + c.myWhy),
                  1u)
            << log.Text();
        EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
        EXPECT_FALSE(log.Contains("cannot be written")) << log.Text();

        // What was there is gone only when it held nothing; the folders around are untouched.
        EXPECT_TRUE(std::filesystem::is_directory(myTemp.Path() / "Assets"));
        const std::string module = BytesOf(*asset->GetShader());
        if (c.myReplaced)
        {
            EXPECT_FALSE(std::filesystem::is_symlink(entry));
            EXPECT_TRUE(ReadBytes(entry) == ShaderCacheFile::Pack(KeyFor(source), module.data(), module.size()));
        }
        else
            EXPECT_EQ(ReadBytes(entry / "note.txt"), "kept");

        // The next load takes the file written, or says the kept folder once more.
        LogCapture again;
        Load(source, &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(again.Count("[ WARNING ]"), c.myReplaced ? 0u : 1u) << again.Text();
        EXPECT_FALSE(again.Contains("ERROR")) << again.Text();
    }
}

// A cache folder that cannot be walked (a link to itself) fails every shader alike: each is
// compiled and loads, and the folder is named in one warning, not one per shader. The link is left.
TEST_F(ShaderAssetTest, ACacheFolderThatCannotBeWalkedIsOneWarningAndEveryShaderStillLoads)
{
    std::filesystem::create_directories(CacheFolder().parent_path());
    std::filesystem::create_directory_symlink("ShaderCache_Retail", CacheFolder());
    const auto first = WriteSource("First_PS.hlsl", PixelSource);
    const auto second = WriteSource("Second_PS.hlsl", MarkerSource);
    LogCapture log;
    for (const auto& source : {first, second, first})
    {
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        EXPECT_TRUE(loaded) << source;
        EXPECT_TRUE(asset->GetShader() && asset->GetShader()->HasBytecode()) << source;
    }
    EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
    EXPECT_EQ(log.Count("[ WARNING ] [Asset] The shader cache folder '" + CacheFolder().string() +
                        "' cannot be used (Too many levels of symbolic links): shaders are compiled at every start "
                        "until it can. The first was 'First_PS'."),
              1u)
        << log.Text();
    EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
    EXPECT_TRUE(std::filesystem::is_symlink(CacheFolder()));
}

TEST_F(ShaderAssetTest, ACacheFolderThatCannotBeMadeIsLoggedAndTheCompiledShaderKept)
{
    // The cache folder's parent is a file.
    myTemp.Write("bin", "not a folder");
    const auto source = WriteSource("Unsaved_PS.hlsl", PixelSource);
    LogCapture log;
    bool loaded = false;
    std::unique_ptr<ShaderAsset> asset;
    EXPECT_NO_THROW(asset = Load(source, &loaded));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(asset->GetShader()->HasBytecode());
    EXPECT_TRUE(log.Contains("[ WARNING ] [Asset] The shader cache folder '" + CacheFolder().string() +
                             "' cannot be written (filesystem error: create_directories") &&
                log.Contains("The first was 'Unsaved_PS'."))
        << log.Text();
    EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
}
} // namespace
