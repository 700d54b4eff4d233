// What start-up asks of the run folder and the asset root before it loads anything: each refusal
// one sentence saying what is wrong and what makes it right.

#include "support/TestSupport.h"

#include "app/StartUpChecks.h"
#include "assets/GeneratedContent.h"

#include <stdexcept>
#include <string>

namespace
{
// The exception's text, or "" when the check passed.
template <typename Check>
std::string Refusal(Check aCheck)
{
    try
    {
        aCheck();
    }
    catch (const std::runtime_error& anError)
    {
        return anError.what();
    }
    return {};
}
} // namespace

TEST(StartUpChecks, TheContentCommandIsTheBuildTreesOwnForItsRunFolder)
{
    TestSupport::TempFolder folder;
    const std::filesystem::path tree = folder.Path() / "build";
    std::filesystem::create_directories(tree / "bin");
    const std::string readme = "cmake --build build --target content (in the repository's folder)";
    // Not a build tree yet: no cache beside "bin".
    EXPECT_EQ(StartUpChecks::ContentCommand(tree / "bin"), readme);
    folder.Write("build/CMakeCache.txt", "");
    EXPECT_EQ(StartUpChecks::ContentCommand(tree / "bin"), "cmake --build " + tree.string() + " --target content");
    // SDL names the folder with a trailing separator.
    EXPECT_EQ(StartUpChecks::ContentCommand(tree.string() + "/bin/"),
              "cmake --build " + tree.string() + " --target content");
    // A run folder of another name in the same tree is no build output.
    std::filesystem::create_directories(tree / "run");
    EXPECT_EQ(StartUpChecks::ContentCommand(tree / "run"), readme);

    // A path a shell would split is quoted.
    const std::filesystem::path spaced = folder.Path() / "my game's build";
    folder.Write("my game's build/CMakeCache.txt", "");
    std::filesystem::create_directories(spaced / "bin");
    EXPECT_EQ(StartUpChecks::ContentCommand(spaced / "bin"),
              "cmake --build '" + folder.Path().string() + "/my game'\\''s build' --target content");
}

TEST(StartUpChecks, AMissingSettingsFileSaysWhereTheGameLooksAndWhatToDo)
{
    TestSupport::TempFolder folder;
    const std::filesystem::path run = folder.Path() / "bin";
    const std::filesystem::path elsewhere = folder.Path() / "elsewhere";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(elsewhere);
    const std::string command = "cmake --build build --target content (in the repository's folder)";
    const std::string start = "Unable to set viable asset path! '";

    // Started in its run folder, which has none: the content step writes it.
    EXPECT_EQ(Refusal([&] { StartUpChecks::CheckSettingsFile(run, run); }),
              start + (run / "Settings.json").string() +
                  "' is missing: the content step writes it. Make it with: " + command);
    // Started elsewhere, and the run folder has none either.
    EXPECT_EQ(Refusal([&] { StartUpChecks::CheckSettingsFile(elsewhere, run); }),
              start + (elsewhere / "Settings.json").string() +
                  "' is missing: the game reads it from the folder it starts in, its run folder '" + run.string() +
                  "', where the content step writes it. Make it with: " + command + ", then start the game there.");
    // Started elsewhere, while the run folder holds one.
    folder.Write("bin/Settings.json", "{}");
    EXPECT_EQ(Refusal([&] { StartUpChecks::CheckSettingsFile(elsewhere, run); }),
              start + (elsewhere / "Settings.json").string() +
                  "' is missing: the game reads it from the folder it starts in. Start the game in its run folder '" +
                  run.string() + "', which holds one.");
    // Anything of that name is there: the registry judges it.
    EXPECT_EQ(Refusal([&] { StartUpChecks::CheckSettingsFile(run, run); }), "");
    std::filesystem::create_symlink("nothing", elsewhere / "Settings.json");
    EXPECT_EQ(Refusal([&] { StartUpChecks::CheckSettingsFile(elsewhere, run); }), "");
}

TEST(StartUpChecks, ContentNeverMadeMadeInPartOrNotTheAssetFolderIsOneSentenceEach)
{
    TestSupport::TempFolder folder;
    const std::filesystem::path root = folder.Path() / "Assets";
    const std::filesystem::path settings = folder.Path() / "bin/Settings.json";
    const std::filesystem::path bin = folder.Path() / "bin";
    const std::filesystem::path generated = root / GeneratedContent::Folder;
    const std::string command = "cmake --build build --target content (in the repository's folder)";
    auto check = [&] { return Refusal([&] { StartUpChecks::CheckContent(root, settings); }); };
    std::filesystem::create_directories(root / "Textures");
    std::filesystem::create_directories(bin);

    // Neither what the content step makes nor what it reads.
    EXPECT_EQ(check(), "Unable to set viable asset path! 'Assets/RootPath' in '" + settings.string() + "' names '" +
                           root.string() +
                           "', which is not the game's asset folder: it holds neither 'Generated' nor the sources "
                           "'Levels' and 'Shaders'.");
    // The sources, and nothing made from them; either source folder tells.
    for (const char* source : {"Shaders", "Levels"})
    {
        SCOPED_TRACE(source);
        std::filesystem::remove_all(root / "Shaders");
        std::filesystem::remove_all(root / "Levels");
        std::filesystem::create_directories(root / source);
        EXPECT_EQ(check(), "The game's generated content was never made: '" + generated.string() +
                               "' does not exist. Make it with: " + command);
    }
    folder.Write("Assets/Generated", "not a folder");
    EXPECT_EQ(check(), "The game's generated content was never made: '" + generated.string() +
                           "' is not a folder. Make it with: " + command);
    std::filesystem::remove(generated);

    // A run that failed or was stopped: some files, no mark.
    folder.Write("Assets/Generated/Textures/T_Made.dds", "dds");
    const std::string madeInPart = "The game's generated content in '" + generated.string() +
                                   "' is only partly made: the content step did not finish (it failed or was "
                                   "stopped). Finish it with: " +
                                   command;
    EXPECT_EQ(check(), madeInPart);
    std::filesystem::remove_all(root / "Levels");
    EXPECT_EQ(check(), madeInPart) << "the made folder alone tells the asset folder";

    // The run folder is a build tree's: its own command.
    folder.Write("CMakeCache.txt", "");
    EXPECT_EQ(check(), "The game's generated content in '" + generated.string() +
                           "' is only partly made: the content step did not finish (it failed or was stopped). "
                           "Finish it with: cmake --build " +
                           folder.Path().string() + " --target content");

    folder.Write("Assets/Generated/" + std::string(GeneratedContent::FinishedMark), "finished");
    EXPECT_EQ(check(), "");
}
