#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderInfo.h"
#include "graphics/rhi/ShaderReflector.h"

#include "foundation/AssetLogCategories.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/WindowSuite.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;
using TestSupport::TempFolder;

namespace
{
using Clock = std::filesystem::file_time_type::clock;

constexpr const char* PixelSource = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }\n";
constexpr const char* MarkerSource = "float4 main() : SV_Target { return float4(0, 0, 1, 1); }\n";
constexpr const char* VertexMarkerSource = "float4 main(float4 p : POSITION) : SV_Position { return p * 2; }\n";

std::string ReadBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BytesOf(const Shader& aShader)
{
    return aShader.HasBytecode()
               ? std::string(reinterpret_cast<const char*>(aShader.GetBytecode()), aShader.GetBytecodeSize())
               : std::string();
}

// Shader sources under <temp>/Assets, the cache under <temp>/bin/ShaderCache_Retail, a graphics
// engine for the asset to call.
class ShaderAssetTest : public ::testing::Test
{
protected:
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

    TempFolder myTemp;
    std::string myMarker;
    std::string myVertexMarker;
    const Clock::time_point myNow = Clock::now();
};

TEST_F(ShaderAssetTest, WithoutACacheFileTheShaderIsCompiledAndTheCacheWrittenIntoANewFolder)
{
    const auto source = WriteSource("Shaders/Bloom_PS.hlsl", PixelSource);
    ASSERT_FALSE(std::filesystem::exists(CacheFolder()));
    bool loaded = false;
    const auto asset = Load(source, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_NE(asset->GetShader(), nullptr);
    EXPECT_EQ(asset->GetShader()->myName, "Bloom_PS");
    EXPECT_EQ(asset->GetShader()->myType, ShaderType::Pixel);
    ASSERT_TRUE(std::filesystem::exists(CachePath("Bloom_PS")));
    const std::string module = BytesOf(*asset->GetShader());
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
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ShaderAssetTest, ASourceWhoseTimeEqualsTheCacheTimeIsNotRecompiled)
{
    const auto source = WriteSource("Equal_PS.hlsl", PixelSource);
    PlantMarkerCache(source, myNow);
    SetTime(source, myNow);
    const auto asset = Load(source);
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
        PlantMarkerCache(source, cacheTime);

        ScopedVerbosity verbose(LogAssetManager, 5);
        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(
            log.Count("Cached shader file 'Touched_PS's HLSL file or included HLSLI files have been modified since "
                      "being cached. Attempting to re-compile shader..."),
            c.myTouched.size())
            << log.Text();
        EXPECT_NE(BytesOf(*asset->GetShader()), myMarker);
        const std::string module = BytesOf(*asset->GetShader());
        EXPECT_TRUE(ReadBytes(CachePath("Touched_PS")) ==
                    ShaderCacheFile::Pack(KeyFor(source), module.data(), module.size()));
    }
}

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

// A process's start time as /proc gives it (field 22 of its stat line), which a start mark holds.
std::string StartTimeOf(long aProcess)
{
    std::ifstream in(fmt::format("/proc/{}/stat", aProcess));
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
    {
    }
    return field;
}

// A process that has ended (and been reaped): its id names no running process.
long EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// The start mark of a start that did not finish (its process ended, or its id now names a later
// process) makes the next read of the cache discard it: one warning naming why, every cache file
// removed, the shader compiled and rewritten. The mark of a start still running leaves the cache
// alone. A start's own mark stands while it uses cached modules and goes when the engine ends.
TEST_F(ShaderAssetTest, AStartMarkOfAStartThatDidNotFinishDiscardsTheCacheOnce)
{
    const auto source = WriteSource("Marked_PS.hlsl", PixelSource);
    const auto other = WriteSource("Other_PS.hlsl", PixelSource);
    Shader fresh;
    ASSERT_TRUE(RHI::CompileShader("Marked_PS", ShaderType::Pixel, PixelSource, source.string(), fresh));
    const long parent = static_cast<long>(getppid());
    const long ended = EndedProcess();
    const struct
    {
        const char* myCase;
        std::string myMarkText;
        long myProcess;
        bool myDiscards;
    } cases[] = {
        {"a process that has ended", fmt::format("{} 12345\n", ended), ended, true},
        {"an id a later process was given", fmt::format("{} 1\n", parent), parent, true},
        {"a mark that holds nothing", "", 0, true},
        {"a start still running", fmt::format("{} {}\n", parent, StartTimeOf(parent)), parent, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        PlantMarkerCache(source, myNow + std::chrono::seconds(5));
        PlantMarkerCache(other, myNow + std::chrono::seconds(5));
        const std::string markName = fmt::format("start-{}.marker", c.myProcess);
        const auto mark = myTemp.Write("bin/ShaderCache_Retail/" + markName, c.myMarkText);

        LogCapture log;
        bool loaded = false;
        const auto asset = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        const auto ownMark = CacheFolder() / fmt::format("start-{}.marker", static_cast<long>(getpid()));
        if (c.myDiscards)
        {
            EXPECT_EQ(
                log.Count("[ WARNING ] [GraphicsEngine] The shader cache '" + CacheFolder().string() +
                          "' is discarded: a start that used it" +
                          (c.myProcess > 0 ? " (process " + std::to_string(c.myProcess) + ")" : "") +
                          " ended while a module it read was not yet drawn in a finished frame (killed, stopped or "
                          "crashed"),
                1u)
                << log.Text();
            EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
            EXPECT_TRUE(BytesOf(*asset->GetShader()) == BytesOf(fresh)) << "compiled afresh";
            EXPECT_TRUE(ReadBytes(CachePath("Marked_PS")) ==
                        ShaderCacheFile::Pack(KeyFor(source), fresh.GetBytecode(), fresh.GetBytecodeSize()));
            EXPECT_FALSE(std::filesystem::exists(CachePath("Other_PS"))) << "every cache file is discarded";
            EXPECT_FALSE(std::filesystem::exists(mark));
            EXPECT_FALSE(std::filesystem::exists(ownMark)) << "nothing cached is in use";
            // The cache stays discarded for the rest of the start, without another warning.
            PlantMarkerCache(other, myNow + std::chrono::seconds(5));
            EXPECT_TRUE(BytesOf(*Load(other)->GetShader()) != myMarker);
            EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
        }
        else
        {
            EXPECT_EQ(log.Text(), "");
            EXPECT_TRUE(BytesOf(*asset->GetShader()) == myMarker) << "the cache is used";
            EXPECT_TRUE(std::filesystem::exists(CachePath("Other_PS")));
            EXPECT_TRUE(std::filesystem::exists(mark));
            EXPECT_EQ(ReadBytes(ownMark), fmt::format("{} {}\n", getpid(), StartTimeOf(getpid())));
        }
        // The engine's end is the start's end: its own mark goes, the others' stay.
        GraphicsEngine::Destroy();
        GraphicsEngine::Create();
        EXPECT_FALSE(std::filesystem::exists(ownMark));
        EXPECT_EQ(std::filesystem::exists(mark), !c.myDiscards);
        std::filesystem::remove(mark);
    }
}

// An entry named like a start mark that is no regular file was never written as a mark: it is not
// opened (a pipe would stop the start until a writer came), it discards nothing, and it is removed
// with one warning, or left without a word when it is a folder holding files, so that the next
// start is silent either way.
TEST_F(ShaderAssetTest, AnEntryNamedLikeAStartMarkThatIsNoFileNeitherBlocksNorDiscards)
{
    const auto source = WriteSource("Marked_PS.hlsl", PixelSource);
    const auto other = WriteSource("Other_PS.hlsl", PixelSource);
    const long ended = EndedProcess();
    const std::string name = fmt::format("start-{}.marker", ended);
    const std::filesystem::path entry = CacheFolder() / name;
    const std::filesystem::path endedMark = myTemp.Path() / "ended.marker";
    std::ofstream(endedMark) << ended << " 12345\n";
    const struct
    {
        const char* myCase;
        std::function<void()> myMake;
        const char* myKind; // what the warning calls it; null: left without a warning
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0); }, "a pipe"},
        {"an empty folder", [&] { std::filesystem::create_directory(entry); }, "an empty folder"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", entry); }, "a link"},
        {"a link to the mark of a start that ended", [&] { std::filesystem::create_symlink(endedMark, entry); },
         "a link"},
        {"a folder holding a file", [&] { myTemp.Write("bin/ShaderCache_Retail/" + name + "/note.txt", "kept"); },
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myCase);
        PlantMarkerCache(source, myNow + std::chrono::seconds(5));
        PlantMarkerCache(other, myNow + std::chrono::seconds(5));
        c.myMake();

        LogCapture log;
        // On a thread of its own: a start that opens the pipe is stopped there, and is let go by
        // the test opening its other end.
        std::unique_ptr<ShaderAsset> asset;
        std::atomic<bool> done{false};
        std::thread load([&] {
            asset = Load(source);
            done = true;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool blocked = !done;
        if (blocked)
        {
            const int writer = open(entry.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        load.join();
        ASSERT_FALSE(blocked) << "the load waited on the entry";

        EXPECT_TRUE(BytesOf(*asset->GetShader()) == myMarker) << "the cache is used";
        EXPECT_TRUE(std::filesystem::exists(CachePath("Other_PS"))) << "nothing is discarded";
        if (c.myKind)
        {
            EXPECT_EQ(log.Count(fmt::format("[ WARNING ] [GraphicsEngine] The shader cache '{}' held '{}', named like "
                                            "a start mark but {}; it is removed.",
                                            CacheFolder().string(), name, c.myKind)),
                      1u)
                << log.Text();
            EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
            std::error_code error;
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry, error)));
        }
        else
        {
            EXPECT_EQ(log.Text(), "");
            EXPECT_EQ(ReadBytes(entry / "note.txt"), "kept");
        }
        EXPECT_EQ(ReadBytes(endedMark), fmt::format("{} 12345\n", ended)) << "a link's target is left alone";

        // The next start.
        GraphicsEngine::Destroy();
        GraphicsEngine::Create();
        LogCapture next;
        EXPECT_TRUE(BytesOf(*Load(other)->GetShader()) == myMarker);
        EXPECT_EQ(next.Text(), "");
        GraphicsEngine::Destroy();
        GraphicsEngine::Create();
        std::filesystem::remove_all(entry);
    }
}

// A disk too full for the start's own mark: the cache is used unguarded, as when the folder cannot
// be written, and the mark's temporary file is not left behind (a file size limit of 0 fails the
// write as a full disk does, after the file is made).
TEST_F(ShaderAssetTest, AMarkThatCannotBeWrittenLeavesNoTemporaryBehind)
{
    const auto source = WriteSource("Full_PS.hlsl", PixelSource);
    PlantMarkerCache(source, myNow + std::chrono::seconds(5));
    const std::filesystem::path mark = CacheFolder() / fmt::format("start-{}.marker", static_cast<long>(getpid()));

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit full{0, limit.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    LogCapture log;
    bool loaded = false;
    const auto asset = Load(source, &loaded);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(loaded);
    EXPECT_TRUE(BytesOf(*asset->GetShader()) == myMarker) << "the cache is used";
    EXPECT_FALSE(std::filesystem::exists(mark));
    std::filesystem::path temporary = mark;
    temporary += ".tmp";
    EXPECT_FALSE(std::filesystem::exists(temporary)) << "the temporary of the mark is left behind";
    EXPECT_EQ(log.Text(), "");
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

TEST_F(ShaderAssetTest, AFailedCompileKeepsTheOldCacheFileAndIsTriedAgainNextTime)
{
    const auto source = WriteSource("Broken_PS.hlsl", "float4 main() : SV_Target { return undefinedThing; }\n");
    const std::string planted = std::string("an older file");
    myTemp.Write("bin/ShaderCache_Retail/Broken_PS.cso", planted);
    SetTime(CachePath("Broken_PS"), myNow - std::chrono::hours(1));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        LogCapture log;
        bool loaded = true;
        Load(source, &loaded);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Contains("Failed to compile Shader 'Broken_PS'!")) << log.Text();
        EXPECT_TRUE(log.Contains("Failed to load Shader Asset '" + source.string() + "'!")) << log.Text();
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
    EXPECT_FALSE(std::filesystem::exists(CachePath("Blur_ps")));
}

TEST_F(ShaderAssetTest, AComputeShaderIsRefusedByTheCompileStep)
{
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
        std::filesystem::remove(CachePath("Missing_PS"));
        if (withCache)
        {
            myTemp.Write("bin/ShaderCache_Retail/Missing_PS.cso", myMarker);
            SetTime(CachePath("Missing_PS"), myNow + std::chrono::hours(1));
        }
        LogCapture log;
        bool loaded = true;
        EXPECT_NO_THROW(Load(source, &loaded));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(log.Contains("Could not compare cached shader 'Missing_PS' with its sources"), withCache)
            << log.Text();
        const std::string& text = log.Text();
        EXPECT_NE(text.find("Gone.hlsli", text.find("D3D Error:")), std::string::npos) << text;
    }
}

TEST_F(ShaderAssetTest, ABareIncludeFoundOnlyInAnIncludeFolderKeepsTheCacheAndItsTimeIsWatched)
{
    // The include folders are "../../Assets/Shaders/<folder>" from the working directory.
    std::filesystem::create_directories(myTemp.Path() / "bin" / "run");
    const std::filesystem::path oldWorkingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(myTemp.Path() / "bin" / "run");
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
        const auto third = Load(source, &loaded);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(BytesOf(*third->GetShader()) == BytesOf(*first->GetShader()));
    }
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

TEST_F(ShaderAssetTest, WithoutAGraphicsEngineTheLoadFailsWithALine)
{
    GraphicsEngine::Destroy();
    const auto source = WriteSource("Orphan_PS.hlsl", PixelSource);
    LogCapture log;
    bool loaded = true;
    Load(source, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.Contains("There is no GraphicsEngine")) << log.Text();
    GraphicsEngine::Create();
}

// CollectIncludes on its own.
class IncludeScanTest : public ::testing::Test
{
protected:
    std::filesystem::path Write(const std::string& aRelative, const std::string& aText) const
    {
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
        source += std::string(c.myLine) + "\r\n";
        std::string name = c.myLine;
        const auto open = name.find_first_of("\"<");
        const auto close = name.find_first_of("\">", open + 1);
        name = open == std::string::npos ? std::string("Bare.hlsli") : name.substr(open + 1, close - open - 1);
        for (char& ch : name)
            ch = ch == '\\' ? '/' : ch;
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
        EXPECT_EQ(set.contains(std::filesystem::canonical(myTemp.Path() / "shader" / name)), c.myRecognised)
            << c.myLine;
    }
}

TEST_F(IncludeScanTest, CyclesEndAndTheSourceIsScannedAgainOnlyThroughItsCanonicalPath)
{
    const auto a = Write("s/A.hlsli", "#include \"B.hlsli\"\n");
    const auto b = Write("s/B.hlsli", "#include \"A.hlsli\"\n#include \"../s/Cycle_PS.hlsl\"\n");
    const auto source = Write("s/Cycle_PS.hlsl", "#include \"A.hlsli\"\n");
    ShaderAsset::DependencySet set;
    ASSERT_TRUE(ShaderAsset::CollectIncludes(source, set));
    EXPECT_EQ(set, (ShaderAsset::DependencySet{a, b, source}));
}

TEST_F(IncludeScanTest, AnUnreadableFileIsReportedAndAMissingIncludeThrowsCanonical)
{
    LogCapture log;
    ShaderAsset::DependencySet set;
    EXPECT_FALSE(ShaderAsset::CollectIncludes(myTemp.Path() / "absent.hlsl", set));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [IncludeReflector] Failed to read file '" +
                             (myTemp.Path() / "absent.hlsl").string() + "'"))
        << log.Text();

    const auto source = Write("Dangling_PS.hlsl", "#include \"Nowhere.hlsli\"\n");
    try
    {
        ShaderAsset::CollectIncludes(source, set);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::filesystem::filesystem_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("canonical"), std::string::npos) << error.what();
    }
}

// The engine's shader services on their own.
class ShaderServicesTest : public ::testing::Test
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

#include <thread>

namespace
{
TEST_F(ShaderAssetTest, ShadersLoadOnSeveralThreadsAtOnceEachWithItsOwnCacheFile)
{
    constexpr int ThreadCount = 4;
    std::vector<std::filesystem::path> sources;
    for (int i = 0; i < ThreadCount; ++i)
        sources.push_back(WriteSource("Threaded" + std::to_string(i) + "_PS.hlsl",
                                      std::string("#include \"Shared.hlsli\"\n") + PixelSource));
    WriteSource("Shared.hlsli", "#define SHARED 1\n");

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "compiling" : "from the cache");
        bool results[ThreadCount] = {};
        std::unique_ptr<ShaderAsset> assets[ThreadCount];
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < ThreadCount; ++i)
                threads.emplace_back([&, i] { assets[i] = Load(sources[i], &results[i]); });
        }
        for (int i = 0; i < ThreadCount; ++i)
        {
            ASSERT_TRUE(results[i]);
            const std::string module = BytesOf(*assets[i]->GetShader());
            EXPECT_TRUE(ReadBytes(CachePath("Threaded" + std::to_string(i) + "_PS")) ==
                        ShaderCacheFile::Pack(KeyFor(sources[i]), module.data(), module.size()));
        }
    }
}
} // namespace
