// The start marks of the shader cache: a start that did not finish discards the cache once, an
// entry named like a mark that is no file neither blocks nor discards, a mark that cannot be
// written leaves nothing behind.

#include "ShaderAssetTestSupport.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::LogCapture;

namespace
{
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
} // namespace
