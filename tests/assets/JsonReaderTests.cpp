// JsonWrapper::Reader: comment-tolerant parsing, error reporting and slash-path lookups.

#include "AssetTestSupport.h"

#include "assets/JsonReader.h"

#include <stdexcept>

using namespace AssetTests;

namespace
{
// Each test gets a fresh log capture, temp folder and reader. Members are built in declaration
// order, so the log capture exists before the reader is first used.
class JsonReaderTest : public ::testing::Test
{
protected:
    // Writes the text to a file and opens it.
    bool Open(const std::string& someText)
    {
        // Every Open rewrites the same doc.json, so DocPath always names the file of the latest
        // Open.
        const std::filesystem::path path = myTree.Write("doc.json", someText);
        return myReader.OpenFile(path);
    }
    std::string DocPath() const { return (myTree.Dir() / "doc.json").string(); }

    LogCapture myLog;
    TempTree myTree;
    JsonWrapper::Reader myReader;
};
} // namespace

TEST_F(JsonReaderTest, MissingFileIsReportedWithItsPath)
{
    const std::filesystem::path path = myTree.Dir() / "absent.json";
    EXPECT_FALSE(myReader.OpenFile(path));
    // The log text is matched verbatim, path included. A reader that failed to open holds no
    // values.
    EXPECT_TRUE(myLog.Contains("Failed to open json-file at '" + path.string() + "'!"));
    EXPECT_FALSE(myReader.HasValue("anything"));
}

TEST_F(JsonReaderTest, FolderInPlaceOfAFileIsAReadFailure)
{
    // A folder with a json name can be opened but not read, so it gets the read-failure message,
    // not the open-failure one.
    std::filesystem::create_directories(myTree.Dir() / "folder.json");
    EXPECT_FALSE(myReader.OpenFile(myTree.Dir() / "folder.json"));
    EXPECT_TRUE(myLog.Contains("Failed to read json-file at '" + (myTree.Dir() / "folder.json").string() + "'!"));
}

TEST_F(JsonReaderTest, CommentsAreAcceptedWhereverWhitespaceMayStand)
{
    ASSERT_TRUE(Open("// leading line comment\n"
                     "/* leading block */ {\n"
                     "  \"A\" /* before colon */ : /* after colon */ 1, // after member\n"
                     "  /* between\n members */ \"B\": { \"C\": \"text\" } // last\n"
                     "} /* trailing block */ // trailing line"));
    int a = 0;
    std::string c;
    EXPECT_TRUE(myReader.TryGetValue("A", a));
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(myReader.TryGetValue("B/C", c));
    EXPECT_EQ(c, "text");
}

TEST_F(JsonReaderTest, ParseErrorsNameTheFileAndTheReason)
{
    struct Case
    {
        const char* myText;
        const char* myReason;
    };
    // Comments alone count as an empty document. Trailing commas, a lone slash, an unclosed block
    // comment, a second root value, NaN and a leading zero are all rejected, each with its own
    // reason.
    const Case cases[] = {
        {"", "The document is empty."},
        {"  // only a comment\n /* and another */ ", "The document is empty."},
        {"{ \"A\": 1, }", "Missing a name for object member."},
        {"[ 1, 2, ]", "Invalid value."},
        {"\xEF\xBB\xBF{ \"A\": 1 }", "Invalid value."},
        {"/ { \"A\": 1 }", "Unspecific syntax error."},
        {"{ \"A\": 1 } /* never closed", "Unspecific syntax error."},
        {"{ \"A\": 1 } { \"B\": 2 }", "The document root must not be followed by other values."},
        {"{ \"A\": NaN }", "Invalid value."},
        {"{ \"A\": 01 }", "Missing a comma or '}' after an object member."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myText);
        EXPECT_FALSE(Open(c.myText));
        EXPECT_TRUE(myLog.Contains("Failed to parse json-file at '" + DocPath() + "'! Reason: '" + c.myReason + "'"));
        // Every failed case must also leave the reader without any value.
        EXPECT_FALSE(myReader.HasValue("A")) << "a failed open leaves no values";
    }
}

TEST_F(JsonReaderTest, FailedOpenForgetsTheEarlierDocument)
{
    ASSERT_TRUE(Open("{ \"A\": 1 }"));
    ASSERT_TRUE(myReader.HasValue("A"));
    // The second open fails on the double comma and must drop "A" from the earlier good document.
    EXPECT_FALSE(Open("{ \"A\": 1,, }"));
    EXPECT_FALSE(myReader.HasValue("A"));
}

TEST_F(JsonReaderTest, PathLengthIsBounded)
{
    // A path of 1 to 159 characters is accepted. Both 160 characters and the empty path are
    // refused, and the refusal logs the size.
    const std::string longest(159, 'k');
    const std::string tooLong(160, 'k');
    ASSERT_TRUE(Open("{ \"" + longest + "\": 7, \"" + tooLong + "\": 8 }"));

    EXPECT_TRUE(myReader.HasValue(longest));
    EXPECT_FALSE(myReader.HasValue(tooLong));
    EXPECT_TRUE(myLog.Contains(
        "JsonWrapper::Reader::SplitValueChain failed to split aValuePath. Incorrect size! Size was: '160'"));
    EXPECT_FALSE(myReader.HasValue(""));
    EXPECT_TRUE(myLog.Contains(
        "JsonWrapper::Reader::SplitValueChain failed to split aValuePath. Incorrect size! Size was: '0'"));
    // An overlong path splits into nothing rather than into a truncated chain.
    EXPECT_TRUE(myReader.SplitValueChain(tooLong).empty());
}

TEST_F(JsonReaderTest, SplittingKeepsEmptyComponents)
{
    // Each slash separates two parts, so a leading, doubled or trailing slash produces an empty
    // part: "/a//b/" gives 5. The parts are compared as terminated C strings.
    const auto parts = myReader.SplitValueChain("/a//b/");
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_STREQ(parts[0], "");
    EXPECT_STREQ(parts[1], "a");
    EXPECT_STREQ(parts[2], "");
    EXPECT_STREQ(parts[3], "b");
    EXPECT_STREQ(parts[4], "");

    // The path need not be terminated: only the view's characters count.
    const std::string_view view = std::string_view("Assets/RootPath/rest").substr(0, 15);
    const auto two = myReader.SplitValueChain(view);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_STREQ(two[0], "Assets");
    EXPECT_STREQ(two[1], "RootPath");
}

TEST_F(JsonReaderTest, MembersMatchByExactBytesAndTheFirstDuplicateWins)
{
    // The document holds a duplicate name, a name with an embedded NUL, an empty name and a digit
    // name. Lookups compare whole names, and a duplicate resolves to its first occurrence.
    ASSERT_TRUE(Open(R"({
        "Name": "first", "Name": "second",
        "Nameless": 1,
        "a\u0000b": 2,
        "": { "x": 3 },
        "0": 4, "List": [ 10, 11 ]
    })"));
    std::string name;
    EXPECT_TRUE(myReader.TryGetValue("Name", name));
    EXPECT_EQ(name, "first");
    EXPECT_FALSE(myReader.HasValue("name"));
    EXPECT_FALSE(myReader.HasValue("Nam"));
    EXPECT_FALSE(myReader.HasValue("a")) << "a name with an embedded NUL is longer than its prefix";
    // "/x" splits into "" and "x", which reaches the member named "" and then its "x".
    EXPECT_TRUE(myReader.HasValue("/x")) << "an empty component names the member \"\"";
    EXPECT_TRUE(myReader.HasValue("0")) << "digits name a member";
    EXPECT_FALSE(myReader.HasValue("List/0")) << "there is no element index syntax";
}

TEST_F(JsonReaderTest, PathsThroughValuesThatAreNotObjectsFindNothing)
{
    ASSERT_TRUE(Open(R"({ "Number": 3, "Text": "abc", "List": [ { "x": 1 } ], "Null": null })"));
    for (const char* path : {"Number/x", "Text/x", "List/x", "List/0", "Null/x", "Number/x/y"})
    {
        SCOPED_TRACE(path);
        // The sentinel 0x1 is never dereferenced. It is only compared afterwards to show that a
        // failed FindValue leaves its output argument untouched.
        const rapidjson::Value* untouched = reinterpret_cast<const rapidjson::Value*>(0x1);
        const rapidjson::Value* value = untouched;
        EXPECT_FALSE(myReader.FindValue(path, value));
        EXPECT_EQ(value, untouched);
    }

    // A root that is an array or a number has no members, so no path can match under it.
    ASSERT_TRUE(Open(R"([ { "Assets": { "RootPath": "x" } } ])"));
    EXPECT_FALSE(myReader.HasValue("Assets/RootPath"));
    ASSERT_TRUE(Open("42"));
    EXPECT_FALSE(myReader.HasValue("Assets"));
}

TEST_F(JsonReaderTest, ThrowingLookupsSayWhatWasWrong)
{
    ASSERT_TRUE(Open(R"({ "Buttons": { "Jump": 1 }, "Axes": [ 1, 2, 3 ] })"));

    try
    {
        // A missing path throws out_of_range. GetArray on a value that exists but is not an array
        // throws runtime_error instead.
        myReader.GetValue("Missing/Inner");
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "Value not found for path: Missing/Inner");
    }
    try
    {
        myReader.GetArray("Buttons");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Value 'Buttons' was not an Array!");
    }
    EXPECT_THROW(myReader.GetArray("Planars"), std::out_of_range);

    EXPECT_TRUE(myReader.IsArray("Axes"));
    EXPECT_FALSE(myReader.IsArray("Buttons"));
    EXPECT_FALSE(myReader.IsArray("Planars"));
    const auto axes = myReader.GetArray("Axes");
    ASSERT_EQ(axes.Size(), 3u);
    EXPECT_EQ(axes[2].GetInt(), 3);
    EXPECT_EQ(myReader.GetValue("Buttons/Jump").GetInt(), 1);
}

TEST_F(JsonReaderTest, TypedReadsTreatTheWrongKindAsMissing)
{
    ASSERT_TRUE(Open(R"({ "Int": 3, "Float": 30.0, "Negative": -1, "Big": 5000000000,
                          "Text": "3", "Flag": true, "Null": null })"));

    // The -7 start value shows whether a refused read wrote anything.
    float f = -7.0f;
    EXPECT_TRUE(myReader.TryGetValue("Int", f));
    EXPECT_EQ(f, 3.0f);
    // Integers, even ones beyond 32 bits, are accepted as float. Strings, booleans and null are
    // refused.
    EXPECT_TRUE(myReader.TryGetValue("Big", f));
    EXPECT_EQ(f, 5000000000.0f);
    f = -7.0f;
    EXPECT_FALSE(myReader.TryGetValue("Text", f));
    EXPECT_FALSE(myReader.TryGetValue("Flag", f));
    EXPECT_FALSE(myReader.TryGetValue("Null", f));
    EXPECT_FALSE(myReader.TryGetValue("Absent", f));
    EXPECT_EQ(f, -7.0f) << "a refused read leaves the value alone";

    int i = 99;
    // An int read refuses any double, even an integral 30.0, and any value outside int range.
    // Unsigned refuses negatives, while int64 takes the large value.
    EXPECT_FALSE(myReader.TryGetValue("Float", i)) << "30.0 is not an integer";
    EXPECT_FALSE(myReader.TryGetValue("Big", i));
    EXPECT_EQ(i, 99);
    unsigned u = 99;
    EXPECT_FALSE(myReader.TryGetValue("Negative", u));
    EXPECT_TRUE(myReader.TryGetValue("Int", u));
    EXPECT_EQ(u, 3u);
    std::int64_t big = 0;
    EXPECT_TRUE(myReader.TryGetValue("Big", big));
    EXPECT_EQ(big, 5000000000LL);

    bool flag = false;
    EXPECT_FALSE(myReader.TryGetValue("Int", flag));
    EXPECT_TRUE(myReader.TryGetValue("Flag", flag));
    EXPECT_TRUE(flag);
    std::string text = "unchanged";
    EXPECT_FALSE(myReader.TryGetValue("Int", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(myReader.TryGetValue("Text", text));
    EXPECT_EQ(text, "3");
}

TEST_F(JsonReaderTest, DeeplyNestedInputDoesNotExhaustTheStack)
{
    // Both the 200000-deep balanced nesting and a later sibling must parse. 200000 unclosed braces
    // must fail without crashing.
    constexpr int Depth = 200000;
    std::string text = "{ \"Deep\": ";
    text.append(Depth, '[');
    text.append(Depth, ']');
    text += ", \"After\": 1 }";
    ASSERT_TRUE(Open(text));
    EXPECT_TRUE(myReader.IsArray("Deep"));
    EXPECT_TRUE(myReader.HasValue("After"));

    std::string unbalanced(Depth, '{');
    EXPECT_FALSE(Open(unbalanced));
}

// Tools point an author at a value: a failed parse keeps where it stopped, and KeepPositions
// records where each member name and string begins, past comments and escaped quotes.
TEST_F(JsonReaderTest, ParseErrorsAndKeptPositionsGiveByteOffsets)
{
    // The offset 13 is the opening quote of "B", where a comma or closing brace was expected after
    // "A": 1.
    EXPECT_FALSE(Open("{\n  \"A\": 1\n  \"B\": 2\n}"));
    EXPECT_EQ(myReader.GetParseErrorOffset(), 13u);
    EXPECT_STREQ(myReader.GetParseErrorReason(), "Missing a comma or '}' after an object member.");
    ASSERT_TRUE(Open("{\"A\": 1}"));
    // After a successful open the reason is reset to null.
    EXPECT_EQ(myReader.GetParseErrorReason(), nullptr);

    const std::string text =
        "// \"not a key\"\n{ \"Name\": \"say \\\"hi\\\"\",\n  \"PSO\": { /* \"x\" */ \"Domain\": [\"one\", "
        "\"two\"] } }";
    bool whole = true;
    ASSERT_TRUE(Open(text));
    // Positions exist only if KeepPositions is called before the Open that parses the text.
    EXPECT_FALSE(myReader.FindPosition("PSO/Domain", whole)) << "positions are kept only when asked";
    myReader.KeepPositions();
    ASSERT_TRUE(Open(text));
    // Each position is the offset of the name's opening quote. Quotes inside the leading line
    // comment, the block comment or the escaped string are not mistaken for keys.
    EXPECT_EQ(myReader.FindPosition("Name", whole), text.find("\"Name\""));
    EXPECT_TRUE(whole);
    EXPECT_EQ(myReader.FindPosition("PSO/Domain", whole), text.find("\"Domain\""));
    EXPECT_TRUE(whole);
    // When only a prefix of the path exists, the position of the deepest member found ("PSO") is
    // returned with whole set to false.
    EXPECT_EQ(myReader.FindPosition("PSO/Shaders/PixelShader", whole), text.find("\"PSO\""));
    EXPECT_FALSE(whole);
    EXPECT_EQ(myReader.FindPosition("Missing", whole), std::nullopt);
    // Strings are matched by their unescaped value and located at their opening quote. The "x"
    // that appears only inside a comment is not found.
    EXPECT_EQ(myReader.FindStringPosition("say \"hi\""), text.find("\"say"));
    EXPECT_EQ(myReader.FindStringPosition("two"), text.find("\"two\""));
    EXPECT_EQ(myReader.FindStringPosition("x"), std::nullopt);
    int a = 0;
    // Reopening replaced the earlier document, so its "A" is gone.
    EXPECT_FALSE(myReader.TryGetValue("A", a));
    std::string name;
    EXPECT_TRUE(myReader.TryGetValue("Name", name));
    EXPECT_EQ(name, "say \"hi\"");

    // The same documents and the same refusals as without positions.
    EXPECT_FALSE(Open("{ \"A\": 1, }"));
    // Offset 10 is the closing brace, where a member name was expected after the trailing comma.
    EXPECT_EQ(myReader.GetParseErrorOffset(), 10u);
    std::string deep = "{ \"Deep\": ";
    deep.append(200000, '[');
    deep.append(200000, ']');
    deep += ", \"After\": \"end\" }";
    ASSERT_TRUE(Open(deep));
    // Position keeping must also cope with the deep nesting and still place strings that come
    // after it.
    EXPECT_EQ(myReader.FindStringPosition("end"), deep.find("\"end\""));
}
