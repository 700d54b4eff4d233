// The "Window" section of Settings.json, read strictly, each value's type checked.

#include "app/WindowSettings.h"

#include "foundation/GameLogCategories.h"

#include <sys/stat.h>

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
    bool myWarns;
};

const SettingsCase ourCases[] = {
    {"NoFile", nullptr, false, "Drennick_Tolvane", 1280, 720, false},
    {"TrailingComma", R"({"Window": {"Title": "Other", "DefaultSize": [800, 600],}})", false, "Drennick_Tolvane", 1280,
     720, false},
    {"Comment", "{\"Window\": {\"Title\": \"Other\"} // note\n}", false, "Drennick_Tolvane", 1280, 720, false},
    {"FullscreenAsNumber", R"({"Window": {"StartInFullscreen": 1}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"FullscreenTrue", R"({"Window": {"StartInFullscreen": true}})", true, "Drennick_Tolvane", 1280, 720, false},
    {"Size800x600", R"({"Window": {"DefaultSize": [800, 600], "Title": "Vimo"}})", false, "Vimo", 800, 600, false},
    {"TitleNotAString", R"({"Window": {"Title": 5, "DefaultSize": [640, 360]}})", false, "Drennick_Tolvane", 640, 360,
     true},
    {"SizeOneElement", R"({"Window": {"DefaultSize": [800]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizeStrings", R"({"Window": {"DefaultSize": ["800", "600"]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizeNegative", R"({"Window": {"DefaultSize": [-800, 600]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizeZero", R"({"Window": {"DefaultSize": [0, 600]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizeFloats", R"({"Window": {"DefaultSize": [800.5, 600]}})", false, "Drennick_Tolvane", 1280, 720, true},
    // Past what a back buffer can be, or past int when cast: malformed.
    {"Size60000x60000", R"({"Window": {"DefaultSize": [60000, 60000]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"Size16000x9000", R"({"Window": {"DefaultSize": [16000, 9000]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizePastInt", R"({"Window": {"DefaultSize": [2147483648, 600]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizePastTheBound", R"({"Window": {"DefaultSize": [800, 8193]}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"SizeAtTheBound", R"({"Window": {"DefaultSize": [8192, 8192]}})", false, "Drennick_Tolvane", 8192, 8192, false},
    {"SizeNotAnArray", R"({"Window": {"DefaultSize": {"x": 800}}})", false, "Drennick_Tolvane", 1280, 720, true},
    {"WindowNotAnObject", R"({"Window": [1, 2]})", false, "Drennick_Tolvane", 1280, 720, true},
    {"NoWindow", R"({"Assets": {"RootPath": "."}})", false, "Drennick_Tolvane", 1280, 720, false},
    {"TopLevelArray", R"([1, 2, 3])", false, "Drennick_Tolvane", 1280, 720, false},
};

class WindowSettingsRead : public testing::TestWithParam<SettingsCase>
{
};
} // namespace

TEST_P(WindowSettingsRead, KeepsTheDefaultsForWhatIsMissingOrWrong)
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
    if (test.myWarns)
    {
        // The line names the file, so a person knows which one to mend.
        EXPECT_TRUE(log.Contains(path.string())) << log.Text();
        EXPECT_TRUE(log.Contains("[Game]")) << log.Text();
    }
    else
        EXPECT_EQ(log.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSettingsRead, testing::ValuesIn(ourCases),
                         [](const testing::TestParamInfo<SettingsCase>& anInfo) { return anInfo.param.myName; });

// A "Window" 200,000 arrays deep is read without a call per level: the defaults and one warning
// naming the file, not a stack overflow.
TEST(WindowSettingsDeep, KeepsTheDefaultsWithoutACrash)
{
    TempFolder folder;
    const std::filesystem::path path =
        folder.Write("Settings.json", "{\"Window\": " + std::string(200000, '[') + std::string(200000, ']') + "}");
    LogCapture log;
    const WindowSettings settings = WindowSettings::Read(path);
    EXPECT_EQ(settings.myWidth, 1280u);
    EXPECT_EQ(settings.myHeight, 720u);
    EXPECT_EQ(settings.myTitle, "Drennick_Tolvane");
    EXPECT_TRUE(log.Contains(path.string())) << log.Text();
}

// A folder or a pipe in the file's place: the defaults, nothing said (the asset root's reader names
// it once and ends the start-up), no exception out of a stream reading a folder, no open that
// waits for a pipe's writer.
TEST(WindowSettingsNotAFile, KeepsTheDefaultsSilently)
{
    TempFolder folder;
    const std::filesystem::path asFolder = folder.Path() / "Folder" / "Settings.json";
    std::filesystem::create_directories(asFolder / "inside");
    const std::filesystem::path asPipe = folder.Path() / "Settings.json";
    ASSERT_EQ(mkfifo(asPipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {asFolder, asPipe})
    {
        SCOPED_TRACE(path.string());
        LogCapture log;
        WindowSettings settings;
        EXPECT_NO_THROW(settings = WindowSettings::Read(path));
        EXPECT_EQ(settings.myWidth, 1280u);
        EXPECT_EQ(settings.myHeight, 720u);
        EXPECT_EQ(settings.myTitle, "Drennick_Tolvane");
        EXPECT_FALSE(settings.myStartInFullscreen);
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(asFolder / "inside"));
}
