// TextAsset through the registry: whole-file reads, line ends, and files that cannot be read.

#include "AssetTestSupport.h"

#include "assets/TextAsset.h"

using namespace AssetTests;

namespace
{
// Tests write files into myTree before calling Scan, which registers TextAsset for ".txt" and
// scans the folder. The file is read only when GetAsset asks for it.
class TextAssetTest : public RegistryFixture
{
protected:
    void Scan()
    {
        myRegistry->RegisterAssetType<TextAsset>(".txt");
        myRegistry->ScanAssetFolder();
    }
};
} // namespace

TEST_F(TextAssetTest, ReadsTheWholeFileWithWindowsLineEndsMadeUnix)
{
    struct Case
    {
        const char* myName;
        std::string myBytes;
        std::string myText;
    };
    // Only "\r\n" pairs become "\n", and a lone '\r' stays. In "a\r\r\nb", only the second '\r' is
    // followed by '\n', so the first one is kept. NUL and 0xff pass through unchanged.
    const Case cases[] = {
        {"empty", "", ""},
        {"crlf", "first\r\nsecond\r\n", "first\nsecond\n"},
        {"lone_cr", "a\rb\r", "a\rb\r"},
        {"mixed", "a\r\r\nb\nc", "a\r\nb\nc"},
        {"binary", std::string("x\0y\xff", 4), std::string("x\0y\xff", 4)},
    };
    for (const Case& c : cases)
        myTree.WriteAsset(std::string(c.myName) + ".txt", c.myBytes);
    // Bigger than one read chunk, so the pieces must join up.
    std::string large;
    // Every '\r' here belongs to a "\r\n" pair, so erasing all '\r' gives the expected text.
    for (int i = 0; i < 20000; ++i)
        large += "line " + std::to_string(i) + "\r\n";
    myTree.WriteAsset("large.txt", large);
    Scan();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        const auto text = myRegistry->GetAsset<TextAsset>(c.myName);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), c.myText);
        // The asset name is the file name without ".txt".
        EXPECT_EQ(text->GetName(), c.myName);
    }
    const auto largeText = myRegistry->GetAsset<TextAsset>("large");
    ASSERT_NE(largeText, nullptr);
    std::string expected = large;
    std::erase(expected, '\r');
    EXPECT_EQ(largeText->GetText(), expected);
}

TEST_F(TextAssetTest, AnyFileNamePassesValidation)
{
    myTree.WriteAsset("gamecontrollerdb.txt", "db");
    // The registry still finds an upper-case ".TXT" file, and spaces and punctuation in the name
    // are kept.
    myTree.WriteAsset("123 odd name!.TXT", "odd");
    Scan();
    EXPECT_NE(myRegistry->GetAsset<TextAsset>("gamecontrollerdb"), nullptr);
    EXPECT_NE(myRegistry->GetAsset<TextAsset>("123 odd name!"), nullptr);
}

TEST_F(TextAssetTest, MissingFileFailsWithBothMessages)
{
    const std::filesystem::path path = myTree.WriteAsset("gamecontrollerdb.txt", "db");
    Scan();
    // The file is removed after Scan, so the failure happens at GetAsset. The asset logs its open
    // failure and the registry adds its own message.
    std::filesystem::remove(path);

    EXPECT_EQ(myRegistry->GetAsset<TextAsset>("gamecontrollerdb"), nullptr);
    EXPECT_TRUE(myLog.Contains("Failed to open text-file at '" + path.string() + "'!"));
    EXPECT_TRUE(myLog.Contains("Could not load Asset 'gamecontrollerdb'! Asset could not load file at path '" +
                               path.string() + "'."));
}

TEST_F(TextAssetTest, UnreadableFileIsAFailedLoadNotAnEmptyText)
{
    const std::filesystem::path path = myTree.WriteAsset("notes.txt", "text");
    Scan();
    // The name now leads to a folder: it opens, but reading it fails.
    std::filesystem::remove(path);
    // The path now names a folder instead of the file.
    std::filesystem::create_directories(path);

    EXPECT_EQ(myRegistry->GetAsset<TextAsset>("notes"), nullptr);
    EXPECT_TRUE(myLog.Contains("Failed to read text-file at '" + path.string() + "'!"));
}
