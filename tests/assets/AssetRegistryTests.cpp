// The folder scan: which files become assets, under which names, and what is refused.

#include "AssetTestSupport.h"

#include "assets/FbxContext.h"
#include "assets/TextAsset.h"

#include <functional>
#include <stdexcept>
#include <string_view>

#include <sys/stat.h>

using namespace AssetTests;

namespace
{
class AssetScan : public RegistryFixture
{
protected:
    // A fresh registry scans with these settings and must refuse them, logging nothing and
    // recording no asset: the refusal's text, empty when the scan went on.
    std::string ScanRefusal(const std::string& someSettings)
    {
        AssetRegistry::Destroy();
        myRegistry = AssetRegistry::Create();
        RegisterTestTypes();
        myTree.Write("run/Settings.json", someSettings);
        const std::string logBefore = myLog.Text();
        std::string refusal;
        try
        {
            myRegistry->ScanAssetFolder();
            ADD_FAILURE() << "the scan went on";
        }
        catch (const std::runtime_error& anError)
        {
            refusal = anError.what();
        }
        EXPECT_EQ(myLog.Text(), logBefore);
        EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
        return refusal;
    }
};
} // namespace

TEST_F(AssetScan, RecordsRegisteredFilesInNestedFoldersUnderLowerCaseNames)
{
    RegisterTestTypes();
    myRegistry->RegisterAssetType<TextAsset>(".txt");
    myTree.WriteAsset("Top.TXT");
    myTree.WriteAsset("Textures/Deep/Deeper/CT_Rock.JSON");
    myTree.WriteAsset("Level.bl/CT_Inside.json"); // a folder that looks like a file is walked into

    myRegistry->ScanAssetFolder();

    EXPECT_EQ(myRegistry->GetAssetCount(), 3u);
    EXPECT_EQ(myRegistry->FindAssetPath("top.txt"), myTree.AssetRoot() / "Top.TXT");
    EXPECT_EQ(myRegistry->FindAssetPath("ct_rock.json"), myTree.AssetRoot() / "Textures/Deep/Deeper/CT_Rock.JSON");
    EXPECT_EQ(myRegistry->FindAssetPath("CT_INSIDE.json"), myTree.AssetRoot() / "Level.bl/CT_Inside.json");
    EXPECT_TRUE(myRegistry->FindAssetPath("level.bl").empty());
}

TEST_F(AssetScan, SkipsIgnoredUnknownAndExtensionlessFiles)
{
    RegisterTestTypes();
    for (const char* extension : {".hlsli", ".bank", ".fbx", ".py"})
        myRegistry->AddIgnoredExtension(extension);
    for (const char* name : {"README", ".gitignore", "notes.md", "Common.hlsli", "Master.bank", "Model.FBX", "tool.py"})
        myTree.WriteAsset(name);
    myTree.WriteAsset("CT_Kept.json");

    myRegistry->ScanAssetFolder();

    EXPECT_EQ(myRegistry->GetAssetCount(), 1u);
    EXPECT_FALSE(myRegistry->FindAssetPath("ct_kept.json").empty());
    EXPECT_TRUE(myRegistry->FindAssetPath("notes.md").empty());
    EXPECT_TRUE(myRegistry->FindAssetPath("readme").empty());

    const std::string log = myLog.Text();
    EXPECT_NE(log.find("Unable to use asset at file path " + (myTree.AssetRoot() / "notes.md").string() +
                       " due to unregistered file extension: .md."),
              std::string::npos);
    for (const char* silent : {"README", ".gitignore", "Common.hlsli", "Master.bank", "Model.FBX", "tool.py"})
        EXPECT_EQ(log.find((myTree.AssetRoot() / silent).string()), std::string::npos) << silent;
}

TEST_F(AssetScan, FirstOfTwoSameNamedFilesKeepsTheName)
{
    RegisterTestTypes();
    // One folder level each, so whichever the walk meets first is the only candidate we know.
    myTree.WriteAsset("Textures/CT_Rock.json", "first");
    myTree.WriteAsset("Old/ct_rock.JSON", "second");

    myRegistry->ScanAssetFolder();

    ASSERT_EQ(myRegistry->GetAssetCount(), 1u);
    const std::filesystem::path kept = myRegistry->FindAssetPath("CT_Rock.json");
    ASSERT_TRUE(kept == myTree.AssetRoot() / "Textures/CT_Rock.json" ||
                kept == myTree.AssetRoot() / "Old/ct_rock.JSON");
    const auto asset = myRegistry->GetAsset<CountedAsset>("CT_Rock");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->myContent, ReadBytes(kept));

    const bool texturesFirst = kept.parent_path().filename() == "Textures";
    const std::string first = texturesFirst ? "Textures/CT_Rock.json" : "Old/ct_rock.JSON";
    const std::string second = texturesFirst ? "Old/ct_rock.JSON" : "Textures/CT_Rock.json";
    EXPECT_TRUE(myLog.Contains("Duplicate Asset filenames found! Second file will be unavailable! First '" + first +
                               "', Second '" + second + "'."));
}

TEST_F(AssetScan, RootPathIsResolvedAgainstTheWorkingDirectory)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    myTree.WriteSettings("\"./../Assets/\"");

    myRegistry->ScanAssetFolder();

    EXPECT_EQ(myRegistry->GetRootPath(), myTree.AssetRoot());
    EXPECT_EQ(myRegistry->GetAssetCount(), 1u);
    // The base path is the executable's folder, whatever the working directory.
    const std::filesystem::path executableFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ((myRegistry->GetBasePath() / "ShaderCache_Retail").lexically_normal(),
              executableFolder / "ShaderCache_Retail");
}

TEST_F(AssetScan, AbsoluteRootPathIgnoresTheWorkingDirectory)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    myTree.Write("Elsewhere/CT_B.json", "ok");
    myTree.WriteSettings("\"" + (myTree.Dir() / "Elsewhere").string() + "\"");

    myRegistry->ScanAssetFolder();

    EXPECT_EQ(myRegistry->GetRootPath(), myTree.Dir() / "Elsewhere");
    EXPECT_FALSE(myRegistry->FindAssetPath("ct_b.json").empty());
    EXPECT_TRUE(myRegistry->FindAssetPath("ct_a.json").empty());
}

TEST_F(AssetScan, NoSettingsFileLeavesTheRegistryEmptyWithoutThrowing)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    std::filesystem::remove(myTree.Dir() / "run/Settings.json");

    EXPECT_NO_THROW(myRegistry->ScanAssetFolder());
    EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
    EXPECT_TRUE(myRegistry->GetRootPath().empty());
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_A"), nullptr);
    // One fatal line, naming this test's settings file, and no reader's error for the same file.
    const std::string settingsPath = (myTree.Dir() / "run/Settings.json").string();
    EXPECT_EQ(myLog.Count("Unable to set viable asset path! Failed to find file '" + settingsPath + "'."), 1u);
    EXPECT_EQ(myLog.Count(settingsPath), 1u) << myLog.Text();
}

// A Settings.json that is there but cannot be read is not said to be missing: the scan throws,
// saying what is in its place and the system's reason, and logs nothing itself.
TEST_F(AssetScan, SettingsThatCannotBeReadStopTheScanSayingWhy)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    const std::filesystem::path settings = myTree.Dir() / "run/Settings.json";
    struct Case
    {
        const char* myName;
        std::function<void()> myMake;
        const char* myWhy;
    };
    const Case cases[] = {
        {"a link to nothing", [&] { std::filesystem::create_symlink("../Gone/Settings.json", settings); },
         "is a link to '../Gone/Settings.json', which does not exist."},
        {"a link to itself", [&] { std::filesystem::create_symlink("Settings.json", settings); },
         "cannot be read (Too many levels of symbolic links)."},
        // A regular file whose first read fails, even for the super-user.
        {"a file whose read fails", [&] { std::filesystem::create_symlink("/proc/self/mem", settings); },
         "cannot be read (Input/output error)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        AssetRegistry::Destroy();
        myRegistry = AssetRegistry::Create();
        RegisterTestTypes();
        std::filesystem::remove(settings);
        c.myMake();
        const std::string logBefore = myLog.Text();
        try
        {
            myRegistry->ScanAssetFolder();
            ADD_FAILURE() << "the scan went on";
        }
        catch (const std::runtime_error& anError)
        {
            EXPECT_EQ(std::string(anError.what()),
                      "Unable to set viable asset path! '" + settings.string() + "' " + c.myWhy);
        }
        EXPECT_EQ(myLog.Text(), logBefore);
        EXPECT_TRUE(myRegistry->GetRootPath().empty());
    }
}

// A Settings.json that is there and parses but gives no root is no start either: the scan throws,
// naming the file, the key and what is wrong, and logs nothing itself, so whoever ends the
// start-up says it once (before, a fatal line, then the start went on without assets and every
// default texture was an error line of its own). A pipe in the file's place is refused unread: its
// open would wait for a writer.
TEST_F(AssetScan, SettingsWithoutAUsableRootStopTheScanNamingWhatIsWrong)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    struct Case
    {
        const char* mySettings; // null: a folder in the file's place
        const char* myWhy;
    };
    const Case cases[] = {
        {"{ \"Window\": {} }", "The file has no 'Assets'."},
        {"{ \"Assets\": { \"Root\": \"../Assets\" } }", "'Assets' has no 'RootPath'."},
        {"{ \"Assets\": { \"RootPath\": 3 } }", "'Assets/RootPath' is a number, not a string."},
        {"{ \"Assets\": { \"RootPath\": [\"../Assets\"] } }", "'Assets/RootPath' is an array, not a string."},
        {"{ \"Assets\": { \"RootPath\": null } }", "'Assets/RootPath' is null, not a string."},
        {"{ \"Assets\": \"../Assets\" }", "'Assets' is a string, not an object."},
        {"{ \"Assets\": false }", "'Assets' is a boolean, not an object."},
        {"[ { \"Assets\": { \"RootPath\": \"../Assets\" } } ]", "The file holds an array, not an object."},
        {"\"../Assets\"", "The file holds a string, not an object."},
        {"pipe", nullptr},
        {nullptr, nullptr},
    };
    const std::string settingsPath = (myTree.Dir() / "run/Settings.json").string();
    for (const Case& c : cases)
    {
        const bool pipe = c.mySettings && std::string_view(c.mySettings) == "pipe";
        SCOPED_TRACE(c.mySettings ? c.mySettings : "a folder");
        AssetRegistry::Destroy();
        myRegistry = AssetRegistry::Create();
        RegisterTestTypes();
        std::filesystem::remove_all(myTree.Dir() / "run/Settings.json");
        if (pipe)
            ASSERT_EQ(mkfifo((myTree.Dir() / "run/Settings.json").c_str(), 0600), 0);
        else if (c.mySettings)
            myTree.Write("run/Settings.json", c.mySettings);
        else
            std::filesystem::create_directories(myTree.Dir() / "run/Settings.json/inside");
        const std::string logBefore = myLog.Text();
        try
        {
            myRegistry->ScanAssetFolder();
            ADD_FAILURE() << "the scan went on";
        }
        catch (const std::runtime_error& anError)
        {
            const std::string expected =
                pipe           ? "Unable to set viable asset path! '" + settingsPath + "' is not a regular file."
                : c.mySettings ? "Unable to set viable asset path! Failed to get field 'Assets/RootPath' in file '" +
                                     settingsPath + "'! " + c.myWhy
                               : "Unable to set viable asset path! '" + settingsPath + "' is a folder, not a file.";
            EXPECT_EQ(std::string(anError.what()), expected);
        }
        EXPECT_EQ(myLog.Text(), logBefore);
        EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
        EXPECT_TRUE(myRegistry->GetRootPath().empty());
    }
    // Nothing in the folder is touched.
    EXPECT_TRUE(std::filesystem::is_directory(myTree.Dir() / "run/Settings.json/inside"));
}

// A Settings.json that is there but does not parse is no start: the scan throws, naming the file,
// the line and column where parsing stopped and why, and logs nothing itself (the file is not
// said to be missing; whoever ends the start-up reports the exception once).
TEST_F(AssetScan, SettingsThatDoNotParseStopTheScanNamingLineAndColumn)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    struct Case
    {
        const char* mySettings;
        const char* myWhere; // line:column
        const char* myReason;
    };
    const Case cases[] = {
        {"{ \"Assets\": ", "1:13", "Invalid value."},
        {"{\n  \"Window\": {}\n  \"Assets\": { \"RootPath\": \"../Assets\" }\n}\n", "3:3",
         "Missing a comma or '}' after an object member."},
        {"{ \"Assets\": { \"RootPath\": \"../Assets\" }, }", "1:42", "Missing a name for object member."},
        {"", "1:1", "The document is empty."},
        // Named as what it is, not as an invalid value.
        {"\xEF\xBB\xBF{ \"Assets\": { \"RootPath\": \"../Assets\" } }", "1:1",
         "The file begins with a UTF-8 byte-order mark (EF BB BF), which json does not allow; save it without one."},
    };
    const std::string settingsPath = (myTree.Dir() / "run/Settings.json").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mySettings);
        EXPECT_EQ(ScanRefusal(c.mySettings), "Unable to set viable asset path! Failed to parse '" + settingsPath + ":" +
                                                 c.myWhere + "'! Reason: " + c.myReason);
    }
}

// A key given twice in one object of Settings.json is refused as every json source refuses it: the
// scan throws naming the file, the line and column of the second (the earliest such in the file)
// and the first's line, whichever object repeats it and however deep, and logs nothing.
TEST_F(AssetScan, SettingsGivingAKeyTwiceStopTheScanAtTheSecond)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    struct Case
    {
        const char* mySettings;
        const char* myWhere; // line:column of the second
        const char* myKey;
        int myFirstLine;
    };
    const Case cases[] = {
        {"{ \"Assets\": {\n    \"RootPath\": \"../Assets\",\n    \"RootPath\": \"../Other\"\n} }", "3:5", "RootPath",
         2},
        {"{ \"Assets\": { \"RootPath\": \"../Assets\" },\n  \"Assets\": { \"RootPath\": \"../Other\" } }", "2:3",
         "Assets", 1},
        {"{ \"Window\": { \"Title\": \"A\", /* again */ \"Title\": \"B\" },\n  \"Assets\": { \"RootPath\": "
         "\"../Assets\" } }",
         "1:41", "Title", 1},
        // The inner repeat stands first in the file, though its object is met after the outer one.
        {"{ \"Window\": { \"Title\": \"A\", \"Title\": \"B\" },\n  \"Assets\": { \"RootPath\": \"../Assets\" },\n"
         "  \"Window\": {} }",
         "1:29", "Title", 1},
        {"{ \"Assets\": { \"RootPath\": \"../Assets\" },\n  \"Extra\": [ { \"a\": 1,\n    \"a\": 2 } ] }", "3:5", "a",
         2},
    };
    const std::string settingsPath = (myTree.Dir() / "run/Settings.json").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mySettings);
        EXPECT_EQ(ScanRefusal(c.mySettings), "Unable to set viable asset path! '" + settingsPath + ":" + c.myWhere +
                                                 "': the key \"" + c.myKey +
                                                 "\" is given twice in one object (first on line " +
                                                 std::to_string(c.myFirstLine) + "); give it once.");
        EXPECT_TRUE(myRegistry->GetRootPath().empty());
    }
}

// A root that is no folder the scan can walk is a mistake in one value: the scan throws naming the
// key, the settings file and the path as resolved, logs nothing, and asks no check about the root.
TEST_F(AssetScan, ARootThatIsNoFolderStopsTheScanNamingTheKeyAndThePath)
{
    myTree.WriteAsset("CT_A.json");
    ASSERT_EQ(mkfifo((myTree.Dir() / "Pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("Loop", myTree.Dir() / "Loop");
    const struct
    {
        const char* myRoot;
        const char* myResolved;
        const char* myWhy;
    } cases[] = {
        {"../NoSuchFolder", "NoSuchFolder", "does not exist."},
        {"../Assets/CT_A.json", "Assets/CT_A.json", "is a file, not a folder."},
        {"../Pipe", "Pipe", "is not a folder."},
        {"../Loop/", "Loop", "cannot be read (Too many levels of symbolic links)."},
    };
    const std::string settingsPath = (myTree.Dir() / "run/Settings.json").string();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.myRoot);
        AssetRegistry::Destroy();
        myRegistry = AssetRegistry::Create();
        RegisterTestTypes();
        myTree.WriteSettings(std::string("\"") + c.myRoot + "\"");
        const std::string logBefore = myLog.Text();
        bool checked = false;
        try
        {
            myRegistry->ScanAssetFolder([&checked](const std::filesystem::path&) { checked = true; });
            ADD_FAILURE() << "the scan went on";
        }
        catch (const std::runtime_error& anError)
        {
            EXPECT_EQ(std::string(anError.what()), "Unable to set viable asset path! 'Assets/RootPath' in '" +
                                                       settingsPath + "' names '" +
                                                       (myTree.Dir() / c.myResolved).string() + "', which " + c.myWhy);
        }
        EXPECT_FALSE(checked);
        EXPECT_EQ(myLog.Text(), logBefore);
        EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
    }
}

// The check is asked about the root before the walk: what it throws ends the scan with nothing
// recorded, and a root it passes is walked as ever.
TEST_F(AssetScan, TheRootCheckSeesTheRootBeforeTheWalk)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    std::filesystem::path seen;
    EXPECT_THROW(myRegistry->ScanAssetFolder([&seen](const std::filesystem::path& aRoot) {
        seen = aRoot;
        throw std::runtime_error("refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(seen, myTree.AssetRoot());
    EXPECT_EQ(myRegistry->GetAssetCount(), 0u);

    AssetRegistry::Destroy();
    myRegistry = AssetRegistry::Create();
    RegisterTestTypes();
    myRegistry->ScanAssetFolder([](const std::filesystem::path&) {});
    EXPECT_EQ(myRegistry->GetAssetCount(), 1u);
}

// An entry below the root whose status cannot be read ends the scan in words, naming it, instead of
// the standard library's error.
TEST_F(AssetScan, AnEntryThatCannotBeReadStopsTheScanNamingIt)
{
    RegisterTestTypes();
    myTree.WriteAsset("CT_A.json");
    std::filesystem::create_directories(myTree.AssetRoot() / "Deep");
    std::filesystem::create_symlink("CT_Loop.json", myTree.AssetRoot() / "Deep/CT_Loop.json");
    const std::string logBefore = myLog.Text();
    try
    {
        myRegistry->ScanAssetFolder();
        ADD_FAILURE() << "the scan went on";
    }
    catch (const std::runtime_error& anError)
    {
        EXPECT_EQ(std::string(anError.what()), "Unable to scan the asset folder '" + myTree.AssetRoot().string() +
                                                   "'! '" + (myTree.AssetRoot() / "Deep/CT_Loop.json").string() +
                                                   "' cannot be read (Too many levels of symbolic links).");
    }
    EXPECT_EQ(myLog.Text(), logBefore);
}

TEST_F(AssetScan, RefusesToRunWithoutRegisteredTypes)
{
    myTree.WriteAsset("CT_A.json");
    try
    {
        myRegistry->ScanAssetFolder();
        FAIL() << "the scan ran without any registered type";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "No file types allowed. You've forgotten to add allowed file types");
    }
    EXPECT_EQ(myRegistry->GetAssetCount(), 0u);
}

TEST(AssetRegistryLifetime, CreateTwiceKeepsTheFirstAndDestroyTwiceIsHarmless)
{
    ASSERT_EQ(AssetRegistry::Get(), nullptr);
    EXPECT_EQ(FbxContext::Get(), nullptr);

    AssetRegistry* first = AssetRegistry::Create();
    EXPECT_NE(FbxContext::Get(), nullptr);
    EXPECT_EQ(AssetRegistry::Create(), first);
    EXPECT_EQ(AssetRegistry::Get(), first);

    AssetRegistry::Destroy();
    EXPECT_EQ(AssetRegistry::Get(), nullptr);
    EXPECT_EQ(FbxContext::Get(), nullptr);
    AssetRegistry::Destroy();
    EXPECT_EQ(AssetRegistry::Get(), nullptr);

    // A new registry after a destroy starts empty.
    AssetRegistry* second = AssetRegistry::Create();
    EXPECT_TRUE(second->GetAllowedExtensions().empty());
    AssetRegistry::Destroy();
}

TEST(AssetRegistryLifetime, AssetsOutliveTheRegistry)
{
    TempTree tree;
    tree.WriteSettings("\"../Assets\"");
    tree.WriteAsset("gamecontrollerdb.txt", "mapping line\r\n");
    AssetRegistry* registry = AssetRegistry::Create();
    registry->RegisterAssetType<TextAsset>("txt");
    registry->ScanAssetFolder();
    std::shared_ptr<TextAsset> text = registry->GetAsset<TextAsset>("gamecontrollerdb");
    AssetRegistry::Destroy();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "mapping line\n");
}
