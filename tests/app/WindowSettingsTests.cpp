// The "Window" section of Settings.json, read as the asset root is: every value taken as the file
// says, or the read refused in one sentence naming the place.

#include "app/WindowSettings.h"

#include "foundation/GameLogCategories.h"

#include <sys/stat.h>

#include <stdexcept>

using TestSupport::LogCapture;
using TestSupport::TempFolder;

namespace
{
struct SettingsCase
{
    const char* myName;
    const char* myText; // null: no file
    bool myFullscreen;
    const char* myTitle;
    unsigned myWidth;
    unsigned myHeight;
};

const SettingsCase ourCases[] = {
    {"NoFile", nullptr, false, "Drennick_Tolvane", 1280, 720},
    {"NoWindow", R"({"Assets": {"RootPath": "."}})", false, "Drennick_Tolvane", 1280, 720},
    // No root either: the asset root's reader refuses it.
    {"TopLevelArray", R"([1, 2, 3])", false, "Drennick_Tolvane", 1280, 720},
    // Comments, as the asset root's reader takes them.
    {"LineComment", "{\n  // a small window\n  \"Window\": {\"Title\": \"Other\", \"DefaultSize\": [320, 180]}\n}",
     false, "Other", 320, 180},
    {"BlockComment", R"({"Window": {/* small */ "DefaultSize": [320, 180], "StartInFullscreen": true}})", true,
     "Drennick_Tolvane", 320, 180},
    {"FullscreenFalse", R"({"Window": {"StartInFullscreen": false}})", false, "Drennick_Tolvane", 1280, 720},
    {"Size800x600", R"({"Window": {"DefaultSize": [800, 600], "Title": "Vimo"}})", false, "Vimo", 800, 600},
    {"Size1920x1080", R"({"Window": {"DefaultSize": [1920, 1080]}})", false, "Drennick_Tolvane", 1920, 1080},
    {"SizeAtTheBound", R"({"Window": {"DefaultSize": [8192, 8192]}})", false, "Drennick_Tolvane", 8192, 8192},
    // The smallest the renderer opens: its quarter-size targets a pixel each.
    {"SizeAtTheSmallest", R"({"Window": {"DefaultSize": [4, 4]}})", false, "Drennick_Tolvane", 4, 4},
    // A whole number however written, as the engine's readers of whole numbers take it.
    {"SizeWithPointZero", R"({"Window": {"DefaultSize": [320.0, 1.8e2]}})", false, "Drennick_Tolvane", 320, 180},
    // Every key a reader of the file looks up, in any order.
    {"EveryKnownKey",
     R"({"Assets": {"RootPath": "x"}, "Window": {"Title": "T", "DefaultSize": [640, 360], "StartInFullscreen": false}})",
     false, "T", 640, 360},
};

class WindowSettingsRead : public testing::TestWithParam<SettingsCase>
{
};

struct RefusalCase
{
    const char* myName;
    std::string myText;
    const char* myWhere; // line:column
    std::string myWhat;
};

// A "DefaultSize" side refused, in the reader's words.
std::string SideRefused(const char* aSide, const char* anIs)
{
    return std::string("\"Window\"/\"DefaultSize\": the ") + aSide + " is " + anIs +
           ", not a whole number from 4 (the smallest side the renderer opens) to 8192.";
}

// Past what a back buffer can be, or past int when cast, is as malformed as a string.
const RefusalCase ourRefusals[] = {
    {"WindowNotAnObject", R"({"Window": [1, 2]})", "1:2", "\"Window\" is an array, not an object."},
    {"FullscreenAsNumber", R"({"Window": {"StartInFullscreen": 1}})", "1:13",
     "\"Window\"/\"StartInFullscreen\" is a number, not true or false."},
    {"FullscreenAsString", R"({"Window": {"StartInFullscreen": "true"}})", "1:13",
     "\"Window\"/\"StartInFullscreen\" is a string, not true or false."},
    {"TitleNotAString", R"({"Window": {"Title": 5, "DefaultSize": [640, 360]}})", "1:13",
     "\"Window\"/\"Title\" is a number, not a string."},
    {"SizeNotAnArray", R"({"Window": {"DefaultSize": {"x": 800}}})", "1:13",
     "\"Window\"/\"DefaultSize\" is an object, not [width, height] in pixels."},
    {"SizeOneValue", R"({"Window": {"DefaultSize": [800]}})", "1:13",
     "\"Window\"/\"DefaultSize\" holds 1 value, not 2: [width, height] in pixels."},
    {"SizeThreeValues", R"({"Window": {"DefaultSize": [800, 600, 32]}})", "1:13",
     "\"Window\"/\"DefaultSize\" holds 3 values, not 2: [width, height] in pixels."},
    {"SizeStrings", R"({"Window": {"DefaultSize": ["800", "600"]}})", "1:13", SideRefused("width", "a string")},
    {"SizeNegative", R"({"Window": {"DefaultSize": [-800, 600]}})", "1:13", SideRefused("width", "-800")},
    {"SizeZero", R"({"Window": {"DefaultSize": [800, 0]}})", "1:13", SideRefused("height", "0")},
    {"SizeFraction", R"({"Window": {"DefaultSize": [800.5, 600]}})", "1:13", SideRefused("width", "800.5")},
    {"Size60000x60000", R"({"Window": {"DefaultSize": [60000, 60000]}})", "1:13", SideRefused("width", "60000")},
    {"SizePastInt", R"({"Window": {"DefaultSize": [2147483648, 600]}})", "1:13", SideRefused("width", "2147483648")},
    {"SizePastTheBound", R"({"Window": {"DefaultSize": [800, 8193]}})", "1:13", SideRefused("height", "8193")},
    // Below the smallest side the renderer opens, which would end in a window of the default size.
    {"SizeOfOne", R"({"Window": {"DefaultSize": [1, 1]}})", "1:13", SideRefused("width", "1")},
    {"SizeThreeHigh", R"({"Window": {"DefaultSize": [320.0, 3]}})", "1:13", SideRefused("height", "3")},
    // The place is the key's, wherever it stands, comments before it counted.
    {"SizeOnItsOwnLine", "{\n  \"Window\": {\n    /* small */ \"DefaultSize\": [320, \"180\"]\n  }\n}", "3:17",
     SideRefused("height", "a string")},
    // A key no reader of the file looks up (a wrong case, a misspelling), at its place with the nearest
    // known key: the game would pass over it and open a window of another size than the file says.
    {"WindowInSmallLetters", R"({"window": {"DefaultSize": [320, 180]}})", "1:2",
     "unknown key \"window\"; did you mean \"Window\"?"},
    {"SizeInSmallLetters", "{\n  \"Window\": {\n    \"defaultsize\": [320, 180]\n  }\n}", "3:5",
     "unknown key \"defaultsize\" in \"Window\"; did you mean \"DefaultSize\"?"},
    {"SizeMisspelt", R"({"Window": {"Title": "T", "DefaultSise": [320, 180]}})", "1:27",
     "unknown key \"DefaultSise\" in \"Window\"; did you mean \"DefaultSize\"?"},
    {"RootMisspelt", R"({"Window": {}, "Assets": {"Rootpath": "."}})", "1:27",
     "unknown key \"Rootpath\" in \"Assets\"; did you mean \"RootPath\"?"},
    {"NothingNear", R"({"Window": {"DefaultSize": [320, 180], "VSync": true}})", "1:40",
     "unknown key \"VSync\" in \"Window\"; the game reads no such key."},
    // The first in the file, wherever it stands.
    {"TwoUnknown", R"({"Window": {"Fullscreen": true}, "Asset": {}})", "1:13",
     "unknown key \"Fullscreen\" in \"Window\"; did you mean \"StartInFullscreen\"?"},
    // What the asset root's reader refuses, refused in its words.
    {"TrailingComma", R"({"Window": {"DefaultSize": [320, 180],}})", "1:39",
     "Failed to parse '@'! Reason: Missing a name for object member."},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"Window\": {\"DefaultSize\": [320, 180]}}", "1:1",
     "Failed to parse '@'! Reason: The file begins with a UTF-8 byte-order mark (EF BB BF), which json does not "
     "allow; save it without one."},
    {"KeyGivenTwice", R"({"Window": {"DefaultSize": [320, 180], "DefaultSize": [640, 360]}})", "1:40",
     "'@': the key \"DefaultSize\" is given twice in one object (first on line 1); give it once."},
};

class WindowSettingsRefused : public testing::TestWithParam<RefusalCase>
{
};

// The refusal's text for this file: a window section's own, a key no reader looks up, or the
// file's, where @ stands for the place.
std::string Expected(const RefusalCase& aCase, const std::filesystem::path& aPath)
{
    const std::string place = aPath.string() + ":" + aCase.myWhere;
    std::string what = aCase.myWhat;
    if (what.starts_with("unknown key"))
        return "Unable to read the settings! '" + place + "': " + what;
    const std::size_t at = what.find('@');
    if (at == std::string::npos)
        return "Unable to open the game window! '" + place + "': " + what;
    return "Unable to set viable asset path! " + what.replace(at, 1, place);
}
} // namespace

TEST_P(WindowSettingsRead, TakesEachValueAsTheFileSays)
{
    const SettingsCase& test = GetParam();
    TempFolder folder;
    std::filesystem::path path = folder.Path() / "Settings.json";
    if (test.myText)
        path = folder.Write("Settings.json", test.myText);
    LogCapture log;
    const WindowSettings settings = WindowSettings::Read(path);
    EXPECT_EQ(settings.myStartInFullscreen, test.myFullscreen);
    EXPECT_EQ(settings.myTitle, test.myTitle);
    EXPECT_EQ(settings.myWidth, test.myWidth);
    EXPECT_EQ(settings.myHeight, test.myHeight);
    EXPECT_EQ(log.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSettingsRead, testing::ValuesIn(ourCases),
                         [](const testing::TestParamInfo<SettingsCase>& anInfo) { return anInfo.param.myName; });

TEST_P(WindowSettingsRefused, InOneSentenceNamingThePlaceAndLoggingNothing)
{
    const RefusalCase& test = GetParam();
    TempFolder folder;
    const std::filesystem::path path = folder.Write("Settings.json", test.myText);
    LogCapture log;
    try
    {
        const WindowSettings settings = WindowSettings::Read(path);
        ADD_FAILURE() << "read as " << settings.myWidth << "x" << settings.myHeight;
    }
    catch (const std::runtime_error& anError)
    {
        EXPECT_EQ(std::string(anError.what()), Expected(test, path));
    }
    EXPECT_EQ(log.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSettingsRefused, testing::ValuesIn(ourRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& anInfo) { return anInfo.param.myName; });

// A "Window" 200,000 arrays deep, or a window value or an unknown key 200,000 objects deep, is read
// without a call per level: refused, not a stack overflow.
TEST(WindowSettingsDeep, IsRefusedWithoutACrash)
{
    std::string objects;
    for (int i = 0; i < 200000; ++i)
        objects += "{\"a\": ";
    objects += "1" + std::string(200000, '}');
    for (const std::string& text : {"{\"Window\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
                                    "{\"Window\": {\"DefaultSize\": " + objects + "}}", "{\"Deep\": " + objects + "}"})
    {
        TempFolder folder;
        const std::filesystem::path path = folder.Write("Settings.json", text);
        EXPECT_THROW(WindowSettings::Read(path), std::runtime_error) << text.substr(0, 40);
    }
}

// A folder or a pipe in the file's place: refused as the asset root's reader refuses it, with no
// exception out of a stream reading a folder and no open that waits for a pipe's writer.
TEST(WindowSettingsNotAFile, IsRefusedSayingWhatIsThere)
{
    TempFolder folder;
    const std::filesystem::path asFolder = folder.Path() / "Folder" / "Settings.json";
    std::filesystem::create_directories(asFolder / "inside");
    const std::filesystem::path asPipe = folder.Path() / "Settings.json";
    ASSERT_EQ(mkfifo(asPipe.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> cases[] = {{asFolder, "is a folder, not a file."},
                                                                   {asPipe, "is not a regular file."}};
    for (const auto& [path, why] : cases)
    {
        SCOPED_TRACE(path.string());
        LogCapture log;
        try
        {
            WindowSettings::Read(path);
            ADD_FAILURE() << "read";
        }
        catch (const std::runtime_error& anError)
        {
            EXPECT_EQ(std::string(anError.what()),
                      "Unable to set viable asset path! '" + path.string() + "' " + std::string(why));
        }
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(asFolder / "inside"));
}
