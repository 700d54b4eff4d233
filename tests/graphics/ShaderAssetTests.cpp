// The shader asset's load: compiled into the cache, taken from it while its sources are older,
// rebuilt when one of them is newer; its names, includes and failures.

#include "ShaderAssetTestSupport.h"

#include "foundation/AssetLogCategories.h"

#include <chrono>
#include <thread>
#include <vector>

using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;
using TestSupport::TempFolder;

namespace
{
TEST_F(ShaderAssetTest, WithoutACacheFileTheShaderIsCompiledAndTheCacheWrittenIntoANewFolder)
{
    const auto source = WriteSource("Shaders/Bloom_PS.hlsl", PixelSource);
    // The cache folder is absent at the start, so the load must create the nested folders itself.
    ASSERT_FALSE(std::filesystem::exists(CacheFolder()));
    bool loaded = false;
    const auto asset = Load(source, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_NE(asset->GetShader(), nullptr);
    EXPECT_EQ(asset->GetShader()->myName, "Bloom_PS");
    EXPECT_EQ(asset->GetShader()->myType, ShaderType::Pixel);
    ASSERT_TRUE(std::filesystem::exists(CachePath("Bloom_PS")));
    const std::string module = BytesOf(*asset->GetShader());
    // The cache file holds the packed key of stage and scanned sources, followed by the compiled
    // module bytes.
    EXPECT_TRUE(ReadBytes(CachePath("Bloom_PS")) ==
                ShaderCacheFile::Pack(KeyFor(source), module.data(), module.size()));
}

TEST_F(ShaderAssetTest, ASecondStartWithNothingChangedUsesTheCacheAndCompilesNothing)
{
    const auto source =
        WriteSource("Default_VS.hlsl", "float4 main(float4 p : POSITION) : SV_Position { return p; }\n");
    bool loaded = false;
    Load(source, &loaded);
    ASSERT_TRUE(loaded);
    // Stands in for what the first start wrote, so a compile would be seen.
    PlantMarkerCache(source, myNow + std::chrono::seconds(5));

    LogCapture log;
    const auto asset = Load(source, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(BytesOf(*asset->GetShader()) == myVertexMarker);
    EXPECT_EQ(asset->GetShader()->myType, ShaderType::Vertex);
    // A load taken from the cache logs nothing at all.
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ShaderAssetTest, ASourceWhoseTimeEqualsTheCacheTimeIsNotRecompiled)
{
    const auto source = WriteSource("Equal_PS.hlsl", PixelSource);
    PlantMarkerCache(source, myNow);
    SetTime(source, myNow);
    const auto asset = Load(source);
    // The source is not newer than the cache, since only a strictly later time triggers a rebuild,
    // so the marker is kept.
    EXPECT_TRUE(BytesOf(*asset->GetShader()) == myMarker);
}

TEST_F(ShaderAssetTest, ExactlyTheNewerFilesAreReportedAndTheShaderIsRebuilt)
{
    const auto source =
        WriteSource("Levels/Touched_PS.hlsl", std::string("#include \"Inc/Outer.hlsli\"\n") + PixelSource);
    const auto outer = WriteSource("Levels/Inc/Outer.hlsli", "#include \"Inner.hlsli\"\n");
    const auto inner = WriteSource("Levels/Inc/Inner.hlsli", "#define TOUCHED 1\n");
    const auto old = myNow - std::chrono::hours(2);
    const auto cacheTime = myNow - std::chrono::hours(1);

    const struct
    {
        const char* myCase;
        std::vector<std::filesystem::path> myTouched;
    } cases[] = {{"include at depth two", {inner}},
                 {"source and include", {source, inner}},
                 {"all three", {source, outer, inner}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        for (const auto& file : {source, outer, inner})
            SetTime(file, old);
        for (const auto& file : c.myTouched)
            SetTime(file, myNow);
        // The planted header matches the current sources, so only the file times decide whether
        // the shader is rebuilt.
        PlantMarkerCache(source, cacheTime);

        ScopedVerbosity verbose(LogAssetManager, 5);
        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        // One line is logged per newer file, so the cases expect 1, 2 and 3 lines, counted with
        // LogAssetManager at verbosity 5.
        EXPECT_EQ(
            log.Count("Cached shader file 'Touched_PS's HLSL file or included HLSLI files have been modified since "
                      "being cached. Attempting to re-compile shader..."),
            c.myTouched.size())
            << log.Text();
        // A rebuild replaces the marker with compiled bytes and rewrites the cache under a fresh
        // key.
        EXPECT_NE(BytesOf(*asset->GetShader()), myMarker);
        const std::string module = BytesOf(*asset->GetShader());
        EXPECT_TRUE(ReadBytes(CachePath("Touched_PS")) ==
                    ShaderCacheFile::Pack(KeyFor(source), module.data(), module.size()));
    }
}

TEST_F(ShaderAssetTest, AFailedCompileKeepsTheOldCacheFileAndIsTriedAgainNextTime)
{
    const auto source = WriteSource("Broken_PS.hlsl", "float4 main() : SV_Target { return undefinedThing; }\n");
    const std::string planted = std::string("an older file");
    myTemp.Write("bin/ShaderCache_Retail/Broken_PS.cso", planted);
    // The cache is an hour older than the just-written source, so each load tries to compile.
    SetTime(CachePath("Broken_PS"), myNow - std::chrono::hours(1));
    // A second attempt fails the same way, so a failure is not remembered between loads.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        LogCapture log;
        bool loaded = true;
        Load(source, &loaded);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Contains("Failed to compile Shader 'Broken_PS'!")) << log.Text();
        EXPECT_TRUE(log.Contains("Failed to load Shader Asset '" + source.string() + "'!")) << log.Text();
        // The failed compile leaves the older cache file byte for byte as it was.
        EXPECT_TRUE(ReadBytes(CachePath("Broken_PS")) == planted);
    }
}

TEST_F(ShaderAssetTest, NamesNeedAnUpperCaseStageSuffix)
{
    const struct
    {
        const char* myFile;
        bool myValid;
    } cases[] = {{"Blur_PS.hlsl", true},  {"Blur_VS.hlsl", true},   {"Blur_GS.hlsl", true},  {"Blur_CS.hlsl", true},
                 {"Blur_ps.hlsl", false}, {"Blur_Ps.hlsl", false},  {"Blur_vs.hlsl", false}, {"_PS.hlsl", true},
                 {"PS.hlsl", false},      {"Blur_PS2.hlsl", false}, {"Blur.hlsl", false}};
    ShaderAsset asset;
    for (const auto& c : cases)
        EXPECT_EQ(asset.ValidatePath(std::filesystem::path("/any/folder") / c.myFile), c.myValid) << c.myFile;

    const auto source = WriteSource("Blur_ps.hlsl", PixelSource);
    LogCapture log;
    bool loaded = true;
    Load(source, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("Missing or unsupported ShaderType. Shader name 'Blur_ps' does not end with '_PS', '_VS', "
                             "'_GS' or '_CS'!"))
        << log.Text();
    // A name without a valid suffix fails before anything is written to the cache.
    EXPECT_FALSE(std::filesystem::exists(CachePath("Blur_ps")));
}

TEST_F(ShaderAssetTest, AComputeShaderIsRefusedByTheCompileStep)
{
    // The name is valid by the suffix table, so it is the compile step, not the name check, that
    // turns the compute shader down.
    const auto source = WriteSource("Particles_CS.hlsl", "[numthreads(1, 1, 1)] void main() {}\n");
    LogCapture log;
    bool loaded = true;
    Load(source, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("cannot compile Compute Shaders")) << log.Text();
    EXPECT_TRUE(log.Contains("Failed to load Shader Asset")) << log.Text();
}

TEST_F(ShaderAssetTest, AMissingIncludeWhileACacheExistsIsLoggedAndCompiledNeverThrown)
{
    const auto source = WriteSource("Missing_PS.hlsl", std::string("#include \"Gone.hlsli\"\n") + PixelSource);
    for (bool withCache : {true, false})
    {
        SCOPED_TRACE(withCache ? "with a cache file" : "without a cache file");
        // Each pass starts without a cache file; removing one that is absent is harmless.
        std::filesystem::remove(CachePath("Missing_PS"));
        if (withCache)
        {
            // The planted file is the bare marker, with no packed header, dated an hour after the
            // source.
            myTemp.Write("bin/ShaderCache_Retail/Missing_PS.cso", myMarker);
            SetTime(CachePath("Missing_PS"), myNow + std::chrono::hours(1));
        }
        LogCapture log;
        bool loaded = true;
        // The include scan throws on the missing file, and Load must catch that instead of letting
        // it out.
        EXPECT_NO_THROW(Load(source, &loaded));
        EXPECT_FALSE(loaded);
        // The compare failure is logged only when there is a cache to compare with; in both passes
        // a compile is then tried.
        EXPECT_EQ(log.Contains("Could not compare cached shader 'Missing_PS' with its sources"), withCache)
            << log.Text();
        const std::string& text = log.Text();
        // The compiler error, which follows "D3D Error:", names the missing include.
        EXPECT_NE(text.find("Gone.hlsli", text.find("D3D Error:")), std::string::npos) << text;
    }
}

TEST_F(ShaderAssetTest, ABareIncludeFoundOnlyInAnIncludeFolderKeepsTheCacheAndItsTimeIsWatched)
{
    // The include folders are "../../Assets/Shaders/<folder>" from the working directory.
    std::filesystem::create_directories(myTemp.Path() / "bin" / "run");
    const std::filesystem::path oldWorkingDirectory = std::filesystem::current_path();
    // From <temp>/bin/run the path "../../Assets/Shaders/<folder>" leads to
    // <temp>/Assets/Shaders/<folder>.
    std::filesystem::current_path(myTemp.Path() / "bin" / "run");
    // Its destructor restores the working directory even when an ASSERT leaves the test early.
    struct Restore
    {
        std::filesystem::path myPath;
        ~Restore() { std::filesystem::current_path(myPath); }
    } restore{oldWorkingDirectory};

    for (const char* folder : {"Buffers", "HLSLI", "Shaders"})
    {
        SCOPED_TRACE(folder);
        const std::string name = std::string("Fallback") + folder + "_PS";
        const std::string include = std::string("Fallback") + folder + ".hlsli";
        const auto included = WriteSource(std::string("Shaders/") + folder + "/" + include,
                                          "float4 Colour() { return float4(0, 1, 0, 1); }\n");
        // Not next to the shader: only the include folder has it.
        const auto source =
            WriteSource("Materials/" + name + ".hlsl",
                        "#include \"" + include + "\"\nfloat4 main() : SV_Target { return Colour(); }\n");
        SetTime(included, myNow - std::chrono::hours(1));
        SetTime(source, myNow - std::chrono::hours(1));

        ShaderAsset::DependencySet set;
        ASSERT_TRUE(ShaderAsset::CollectIncludes(source, set));
        // The scan records the include by its canonical path inside the include folder.
        EXPECT_EQ(set, ShaderAsset::DependencySet{std::filesystem::canonical(included)});

        bool loaded = false;
        const auto first = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(std::filesystem::exists(CachePath(name)));
        // The second start takes what the cache holds.
        PlantMarkerCache(source, myNow);
        LogCapture log;
        const auto second = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(BytesOf(*second->GetShader()) == myMarker);
        EXPECT_EQ(log.Text(), "");
        // A newer include is seen through the same search and rebuilds the shader.
        SetTime(included, myNow + std::chrono::hours(1));
        // The newer include is found through the same folder search, and the rebuild gives the
        // same bytes as the first compile.
        const auto third = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(BytesOf(*third->GetShader()) == BytesOf(*first->GetShader()));
    }
}

TEST_F(ShaderAssetTest, WithoutAGraphicsEngineTheLoadFailsWithALine)
{
    GraphicsEngine::Destroy();
    const auto source = WriteSource("Orphan_PS.hlsl", PixelSource);
    LogCapture log;
    bool loaded = true;
    Load(source, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("There is no GraphicsEngine")) << log.Text();
    // An engine is made again because TearDown calls Destroy.
    GraphicsEngine::Create();
}

// CollectIncludes on its own.
class IncludeScanTest : public ::testing::Test
{
protected:
    std::filesystem::path Write(const std::string& aRelative, const std::string& aText) const
    {
        // Returns canonical paths so they compare equal to the canonical entries in a
        // DependencySet.
        return std::filesystem::canonical(myTemp.Write(aRelative, aText));
    }
    TempFolder myTemp;
};

TEST_F(IncludeScanTest, IncludeLinesAreRecognisedOnlyAsWholeLines)
{
    const struct
    {
        const char* myLine;
        bool myRecognised;
    } cases[] = {
        {"#include \"Quoted.hlsli\"", true},
        {"#include <Angled.hlsli>", true},
        {"  #  include \"Blanks.hlsli\"  // a line comment", true},
        {"#include \"Block.hlsli\" /* a closed block comment */", true},
        {"#include<Tight.hlsli>", true},
        {"#include \"Mixed.hlsli>", true},
        {"#include \"Sub\\Backslash.hlsli\"", true},
        {"#include \"Trailing.hlsli\" float x;", false},
        {"#include \"Open.hlsli\" /* a block comment that goes on", false},
        {"// #include \"Commented.hlsli\"", false},
        {"#includes \"Word.hlsli\"", false},
        {"#include Bare.hlsli", false},
    };
    std::string source;
    for (const auto& c : cases)
    {
        // CRLF line ends make the scanner handle a trailing carriage return on every line.
        source += std::string(c.myLine) + "\r\n";
        std::string name = c.myLine;
        const auto open = name.find_first_of("\"<");
        const auto close = name.find_first_of("\">", open + 1);
        // For "#include <Angled.hlsli>" open is 9 and close is 22, so substr(10, 12) gives
        // "Angled.hlsli"; a line with no delimiter gets "Bare.hlsli".
        name = open == std::string::npos ? std::string("Bare.hlsli") : name.substr(open + 1, close - open - 1);
        // Backslashes become slashes so that the file exists on disk at the path the include
        // names.
        for (char& ch : name)
            ch = ch == '\\' ? '/' : ch;
        // Every named file exists, so a recognised line never fails to resolve and an unrecognised
        // one is shown only by its absence from the set.
        Write("shader/" + name, "// nothing\n");
    }
    const auto file = Write("shader/Table_PS.hlsl", source);

    ShaderAsset::DependencySet set;
    ASSERT_TRUE(ShaderAsset::CollectIncludes(file, set));
    for (const auto& c : cases)
    {
        std::string name = c.myLine;
        const auto open = name.find_first_of("\"<");
        const auto close = name.find_first_of("\">", open + 1);
        name = open == std::string::npos ? std::string("Bare.hlsli") : name.substr(open + 1, close - open - 1);
        for (char& ch : name)
            ch = ch == '\\' ? '/' : ch;
        // Each include is looked up by canonical path, and its presence must match whether the
        // line should be recognised.
        EXPECT_EQ(set.contains(std::filesystem::canonical(myTemp.Path() / "shader" / name)), c.myRecognised)
            << c.myLine;
    }
}

TEST_F(IncludeScanTest, CyclesEndAndTheSourceIsScannedAgainOnlyThroughItsCanonicalPath)
{
    const auto a = Write("s/A.hlsli", "#include \"B.hlsli\"\n");
    // A includes B, B includes A back and also names the source by a relative path that resolves
    // to the same canonical file.
    const auto b = Write("s/B.hlsli", "#include \"A.hlsli\"\n#include \"../s/Cycle_PS.hlsl\"\n");
    const auto source = Write("s/Cycle_PS.hlsl", "#include \"A.hlsli\"\n");
    ShaderAsset::DependencySet set;
    ASSERT_TRUE(ShaderAsset::CollectIncludes(source, set));
    // The cycle ends, and each file appears once: the source is listed because B includes it.
    EXPECT_EQ(set, (ShaderAsset::DependencySet{a, b, source}));
}

TEST_F(IncludeScanTest, AnUnreadableFileIsReportedAndAMissingIncludeThrowsCanonical)
{
    LogCapture log;
    ShaderAsset::DependencySet set;
    // An unreadable start file gives false and logs an error that carries its path.
    EXPECT_FALSE(ShaderAsset::CollectIncludes(myTemp.Path() / "absent.hlsl", set));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [IncludeReflector] Failed to read file '" +
                             (myTemp.Path() / "absent.hlsl").string() + "'"))
        << log.Text();

    const auto source = Write("Dangling_PS.hlsl", "#include \"Nowhere.hlsli\"\n");
    try
    {
        // An include that does not exist makes the canonical lookup throw a filesystem_error
        // instead of returning false.
        ShaderAsset::CollectIncludes(source, set);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::filesystem::filesystem_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("canonical"), std::string::npos) << error.what();
    }
}

TEST_F(ShaderAssetTest, ShadersLoadOnSeveralThreadsAtOnceEachWithItsOwnCacheFile)
{
    constexpr int ThreadCount = 4;
    std::vector<std::filesystem::path> sources;
    for (int i = 0; i < ThreadCount; ++i)
        sources.push_back(WriteSource("Threaded" + std::to_string(i) + "_PS.hlsl",
                                      std::string("#include \"Shared.hlsli\"\n") + PixelSource));
    // Every source includes the same Shared.hlsli, so the threads read one shared include at the
    // same time.
    WriteSource("Shared.hlsli", "#define SHARED 1\n");

    // Round 0 compiles every shader and writes the caches; round 1 loads from those caches with
    // nothing changed.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "compiling" : "from the cache");
        bool results[ThreadCount] = {};
        std::unique_ptr<ShaderAsset> assets[ThreadCount];
        {
            // Each jthread joins in its destructor, so leaving this block waits for every load
            // before the results are read.
            std::vector<std::jthread> threads;
            for (int i = 0; i < ThreadCount; ++i)
                threads.emplace_back([&, i] { assets[i] = Load(sources[i], &results[i]); });
        }
        for (int i = 0; i < ThreadCount; ++i)
        {
            ASSERT_TRUE(results[i]);
            const std::string module = BytesOf(*assets[i]->GetShader());
            // Each cache file matches its own shader's key and module, so no thread wrote into
            // another thread's file.
            EXPECT_TRUE(ReadBytes(CachePath("Threaded" + std::to_string(i) + "_PS")) ==
                        ShaderCacheFile::Pack(KeyFor(sources[i]), module.data(), module.size()));
        }
    }
}
} // namespace
