#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptTestNodes.h"
#include "foundation/Matrix4x4.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphWriter.h"

namespace
{
// VIMO_TEST_DATA_DIR comes from the build; the samples sit two folders above it, under
// Assets/Graphs.
const std::filesystem::path SampleFolder = std::filesystem::path(VIMO_TEST_DATA_DIR) / "../../Assets/Graphs";

std::string ReadText(const std::filesystem::path& aPath)
{
    // Binary mode keeps the file's bytes as they are, with no newline translation.
    std::ifstream stream(aPath, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The "GR_" samples use the runtime's own classes; the node library's tests take the others.
bool IsRuntimeSample(const std::filesystem::path& aPath)
{
    const std::string file = aPath.filename().string();
    // Both the prefix and the suffix must match, so the folder's other files are skipped.
    return file.starts_with("GR_") && file.ends_with(".graph.json");
}

bool LoadSample(const char* aName, ScriptGraph& aGraph)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A compile failure is reported with the file name and the error text. Returning false lets
    // the caller's ASSERT stop the test.
    if (!ScriptGraphWriter::Compile(ReadText(SampleFolder / aName), bytes, error))
    {
        ADD_FAILURE() << aName << ": " << error;
        return false;
    }
    // The graph is named before loading so load messages carry the sample's name. An unnamed graph
    // shows up as '' in the entry-point error further down.
    aGraph.SetName(aName);
    return aGraph.LoadGraphJson(bytes);
}
} // namespace

TEST(ScriptGraphWriterTest, EverySampleCompilesAndLoads)
{
    // Called only for its effect of setting up the test schema; the returned reference is not
    // needed.
    ScriptTest::Schema();
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
    {
        if (!IsRuntimeSample(entry.path()))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++samples;
        ScriptGraph graph;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ScriptGraphWriter::Compile(ReadText(entry.path()), bytes, error)) << error;
        EXPECT_TRUE(graph.LoadGraphJson(bytes));
        EXPECT_FALSE(graph.GetNodes().empty());
    }
    // At least two samples must be found, so an empty or misplaced folder fails instead of passing
    // with nothing checked.
    EXPECT_GE(samples, 2);
}

TEST(ScriptGraphWriterTest, TheCounterSampleRunsOnItsEvents)
{
    ScriptTest::Schema();
    ScriptGraph graph;
    ASSERT_TRUE(LoadSample("GR_SampleCounter.graph.json", graph));
    EXPECT_TRUE(graph.HasEntryPoint("InitializeEvent"));
    EXPECT_TRUE(graph.HasEntryPoint("Input_Jump"));
    // Right after loading, the variables hold the defaults written in the source.
    EXPECT_EQ(*graph.FindVariable("Step")->GetValue().Get<float>(), 0.5f);
    EXPECT_EQ(*graph.FindVariable("Count")->GetValue().Get<std::int32_t>(), 0);
    // Running the TickEvent entry point leaves Count at 3, so the sample's nodes run and do not
    // just load.
    EXPECT_TRUE(graph.RunEntryPoint("TickEvent"));
    EXPECT_EQ(*graph.FindVariable("Count")->GetValue().Get<std::int32_t>(), 3);
}

TEST(ScriptGraphWriterTest, TheValuesSampleHoldsItsSourceValues)
{
    ScriptTest::Schema();
    ScriptGraph graph;
    ASSERT_TRUE(LoadSample("GR_SampleValues.graph.json", graph));
    EXPECT_TRUE(*graph.FindVariable("Flag")->GetValue().Get<bool>());
    EXPECT_EQ(*graph.FindVariable("Letter")->GetValue().Get<char>(), 'v');
    EXPECT_EQ(*graph.FindVariable("Offset")->GetValue().Get<CommonUtilities::Vector3<float>>(),
              (CommonUtilities::Vector3<float>(1, 2.5f, -3)));
    EXPECT_EQ((*graph.FindVariable("Transform")->GetValue().Get<CommonUtilities::Matrix4x4<float>>())(3, 1), 20.0f);
    EXPECT_EQ(*graph.FindVariable("Weights")->GetValue().Get<std::vector<float>>(), (std::vector<float>{1, -2.5f}));
    EXPECT_EQ(*graph.FindVariable("Names")->GetValue().Get<std::vector<std::string>>(),
              (std::vector<std::string>{"ab", ""}));
    const auto& fade = *graph.FindVariable("Fade")->GetValue().Get<std::vector<ColorCurveType>>();
    ASSERT_EQ(fade.size(), 2u);
    EXPECT_EQ(fade[1].time, 1.0f);
    EXPECT_EQ(fade[1].a, 0.0f);
    // A GameObject pointer variable loads as null.
    EXPECT_EQ(*graph.FindVariable("Target")->GetValue().Get<GameObject*>(), nullptr);
    // Running TestEvent sets Message, so this sample's nodes also execute after loading.
    EXPECT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(*graph.FindVariable("Message")->GetValue().Get<std::string>(), "hello");
}

TEST(ScriptGraphWriterTest, SourcesThatCannotBecomeAGraphNameWhatIsWrong)
{
    ScriptTest::Schema();
    struct Case
    {
        const char* myWhat;
        const char* mySource;
        const char* myError;
    };
    // Each error names the node by id or the variable by name, then the class, pin or value at
    // fault. The repeated entry point passes the writer's own checks and fails while loading, so
    // its text carries the loader's prefix and the empty name of the unnamed graph.
    const Case cases[] = {
        {"unknown class", R"({"nodes": [{"id": 4, "type": "Nope"}]})",
         "node 4: 'Nope' is no node class a graph can hold"},
        {"a value type as a class", R"({"nodes": [{"id": 1, "type": "Float"}]})",
         "node 1: 'Float' is no node class a graph can hold"},
        {"unknown pin", R"({"nodes": [{"id": 2, "type": "Test_Exec", "pins": [{"name": "Nope", "value": 1}]}]})",
         "node 2: 'Test_Exec' has no pin 'Nope'"},
        {"unknown variable type", R"({"variables": [{"name": "V", "type": "float", "value": 1}]})",
         "variable 'V': unknown type 'float'"},
        {"a value of the wrong shape", R"({"variables": [{"name": "V", "type": "Vector3f", "value": [1, 2]}]})",
         "variable 'V': expected an array of 3 numbers, found [1,2]"},
        {"a refused dynamic pin",
         R"({"nodes": [{"id": 3, "type": "Test_Exec", "pins": [{"name": "X", "dynamic": true, "type": 1, "direction": 0}]}]})",
         "node 3: 'Test_Exec' refuses the dynamic pin 'X'"},
        {"a repeated entry point",
         R"({"nodes": [{"id": 1, "type": "INTERNAL_CustomEvent", "evt": "A"}, {"id": 2, "type": "INTERNAL_CustomEvent", "evt": "A"}]})",
         "document: ERROR: Failed to load graph '': node 2: the entry point 'A' is already taken"},
        {"not json", "{nodes", nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.myWhat);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ScriptGraphWriter::Compile(item.mySource, bytes, error));
        // A null myError marks the not-JSON case. Its text comes from nlohmann::json's parse
        // error, so only the prefix is checked.
        if (item.myError != nullptr)
            EXPECT_EQ(error, item.myError);
        else
            EXPECT_TRUE(error.starts_with("document: [json.exception.parse_error")) << error;
    }
}

// Every edge the loader would leave out, and every number the value's type cannot hold, stops
// the build with the edge or the node and pin named.
TEST(ScriptGraphWriterTest, BadEdgesAndOutOfRangeValuesAreErrors)
{
    ScriptTest::Schema();
    // Nodes 1, 2 and 4 are Test_Exec (In, Out, Count: Integer, Ratio: Float, Result: Integer
    // out), node 3 a Test_Add (A, B: Float, Sum: Float out).
    const auto graph = [](const char* anEdge) {
        return std::string(R"({"nodes": [{"id": 1, "type": "Test_Exec"}, {"id": 2, "type": "Test_Exec"},
                                         {"id": 3, "type": "Test_Add"}, {"id": 4, "type": "Test_Exec"}], "edges": [)") +
               anEdge + "]}";
    };
    // Places node 5 with one pin value. aType is the pin's name, and the type of that pin decides
    // which range applies.
    const auto value = [](const char* aType, const char* aValue) {
        return std::string(R"({"nodes": [{"id": 5, "type": "Test_Exec", "pins": [{"name": ")") + aType +
               R"(", "value": )" + aValue + "}]}]}";
    };
    struct Case
    {
        const char* myWhat;
        std::string mySource;
        const char* myError;
    };
    // Every edge error names both ends as written, then gives the reason. Rule breaks reuse the
    // graph's link texts, except exec into data, which the graph refuses with an empty text and so
    // gets its own. Node 3 is named by its class's display name, 'Add'. Of two edges into one data
    // input, or out of one exec output, the earlier one is reported as left out, matching the
    // graph's keep-the-latest rule.
    const Case cases[] = {
        {"a misspelled pin", graph(R"({"fromNode": 3, "fromPin": "Summ", "toNode": 1, "toPin": "Ratio"})"),
         "edges: edge from node 3 pin 'Summ' to node 1 pin 'Ratio' is left out: node 3 ('Add') has no pin 'Summ'"},
        {"an unknown node", graph(R"({"fromNode": 1, "fromPin": "Out", "toNode": 7, "toPin": "In"})"),
         "edges: edge from node 1 pin 'Out' to node 7 pin 'In' is left out: there is no node 7"},
        {"an output to an output", graph(R"({"fromNode": 1, "fromPin": "Result", "toNode": 3, "toPin": "Sum"})"),
         "edges: edge from node 1 pin 'Result' to node 3 pin 'Sum' is left out: Cannot link a pin to a pin of the "
         "same direction!"},
        {"an Integer into a Float", graph(R"({"fromNode": 1, "fromPin": "Result", "toNode": 3, "toPin": "A"})"),
         "edges: edge from node 1 pin 'Result' to node 3 pin 'A' is left out: Integer is not compatible with Float."},
        {"exec into data", graph(R"({"fromNode": 1, "fromPin": "Out", "toNode": 2, "toPin": "Count"})"),
         "edges: edge from node 1 pin 'Out' to node 2 pin 'Count' is left out: an exec pin cannot link to a data pin"},
        {"a pin of its own node", graph(R"({"fromNode": 1, "fromPin": "Result", "toNode": 1, "toPin": "Count"})"),
         "edges: edge from node 1 pin 'Result' to node 1 pin 'Count' is left out: Cannot link a pin to another pin "
         "on the same node!"},
        {"a second edge into one data input",
         graph(R"({"fromNode": 1, "fromPin": "Result", "toNode": 2, "toPin": "Count"},
                  {"fromNode": 4, "fromPin": "Result", "toNode": 2, "toPin": "Count"})"),
         "edges: edge from node 1 pin 'Result' to node 2 pin 'Count' is left out: the edge from node 4 pin 'Result' "
         "to node 2 pin 'Count' replaces it"},
        {"a second edge out of one exec output", graph(R"({"fromNode": 1, "fromPin": "Out", "toNode": 2, "toPin": "In"},
                  {"fromNode": 1, "fromPin": "Out", "toNode": 4, "toPin": "In"})"),
         "edges: edge from node 1 pin 'Out' to node 2 pin 'In' is left out: the edge from node 1 pin 'Out' to node "
         "4 pin 'In' replaces it"},
        {"an Integer past 32 bits", value("Count", "3000000000"),
         "node 5 pin 'Count': 3000000000 is out of range for an Integer"},
        {"an Integer below 32 bits", value("Count", "-2147483649"),
         "node 5 pin 'Count': -2147483649 is out of range for an Integer"},
        {"a Float past a float", value("Ratio", "1e300"), "node 5 pin 'Ratio': 1e+300 is out of range for a Float"},
        {"a whole Float past a float", value("Ratio", "-1e39"),
         "node 5 pin 'Ratio': -1e+39 is out of range for a Float"},
        {"an Unsigned int below 0", R"({"variables": [{"name": "U", "type": "Unsigned int", "value": -1}]})",
         "variable 'U': -1 is out of range for an Unsigned int"},
        {"an Unsigned int past 32 bits",
         R"({"variables": [{"name": "U", "type": "Unsigned int", "value": 4294967296}]})",
         "variable 'U': 4294967296 is out of range for an Unsigned int"},
        {"an Integer list element", R"({"variables": [{"name": "L", "type": "IntList", "value": [1, 3000000000]}]})",
         "variable 'L': 3000000000 is out of range for an Integer"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.myWhat);
        std::vector<std::uint8_t> bytes;
        std::string error;
        // Each refused number lies just outside its range. 3000000000 is above 2147483647 and
        // -2147483649 is one below -2147483648. 1e300 and -1e39 are past the float maximum of
        // about 3.4e38 and print in exponent form. -1 and 4294967296 fall outside 0 to 4294967295.
        EXPECT_FALSE(ScriptGraphWriter::Compile(item.mySource, bytes, error));
        EXPECT_EQ(error, item.myError);
    }

    // The largest values each type holds still compile, exactly.
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ScriptGraphWriter::Compile(value("Count", "2147483647"), bytes, error)) << error;
    EXPECT_TRUE(ScriptGraphWriter::Compile(value("Count", "-2147483648"), bytes, error)) << error;
    EXPECT_TRUE(ScriptGraphWriter::Compile(value("Ratio", "3.4028234e38"), bytes, error)) << error;
    EXPECT_TRUE(ScriptGraphWriter::Compile(
        R"({"variables": [{"name": "U", "type": "Unsigned int", "value": 4294967295}]})", bytes, error))
        << error;
    ScriptGraph loaded;
    ASSERT_TRUE(loaded.LoadGraphJson(bytes));
    EXPECT_EQ(*loaded.FindVariable("U")->GetValue().Get<std::uint32_t>(), 4294967295u);
}

TEST(ScriptGraphWriterTest, PrintedValuesCompileBackToTheSameBytes)
{
    ScriptTest::Schema();
    for (const char* sample : {"GR_SampleCounter.graph.json", "GR_SampleValues.graph.json"})
    {
        ScriptGraph graph;
        ASSERT_TRUE(LoadSample(sample, graph));
        for (const auto& [name, variable] : graph.GetVariables())
        {
            SCOPED_TRACE(name);
            // A printed "null" means the value is left out of the generated source, so the
            // writer's own default is used.
            const std::string text = ScriptGraphWriter::ValueToText(variable.GetValue());
            const std::string typeName = variable.GetValue().GetRecord()->myName;
            // The printed value is compiled under a variable V with the same type name and loaded.
            // Its bytes are then compared with those of the original value.
            const std::string source = "{\"variables\": [{\"name\": \"V\", \"type\": \"" + typeName + "\"" +
                                       (text == "null" ? std::string() : ", \"value\": " + text) + "}]}";
            std::vector<std::uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(ScriptGraphWriter::Compile(source, bytes, error)) << error;
            ScriptGraph reloaded;
            ASSERT_TRUE(reloaded.LoadGraphJson(bytes));
            std::vector<std::uint8_t> original;
            std::vector<std::uint8_t> again;
            variable.GetValue().ToBytes(original);
            reloaded.FindVariable("V")->GetValue().ToBytes(again);
            EXPECT_EQ(again, original) << text;
        }
    }
    // A default Vector3 prints as three floats with decimal points, and an empty PinValue prints
    // "null".
    EXPECT_EQ(ScriptGraphWriter::ValueToText(PinValue::CreateOf<CommonUtilities::Vector3<float>>()), "[0.0,0.0,0.0]");
    EXPECT_EQ(ScriptGraphWriter::ValueToText(PinValue()), "null");
}

// What the dump prints of every value a sample gives equals the sample's own text of it.
TEST(ScriptGraphWriterTest, EverySampleDumpsBackToItsSourceValues)
{
    ScriptTest::Schema();
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
    {
        const std::string file = entry.path().filename().string();
        if (!IsRuntimeSample(entry.path()))
            continue;
        SCOPED_TRACE(file);
        const nlohmann::json source = nlohmann::json::parse(ReadText(entry.path()));
        ScriptGraph graph;
        ASSERT_TRUE(LoadSample(file.c_str(), graph));
        int compared = 0;
        // Only values the source writes out are compared. Both sides are parsed as JSON, so
        // spacing and number formatting do not count.
        for (const auto& variable : source.value("variables", nlohmann::json::array()))
            if (variable.contains("value"))
            {
                const ScriptGraphVariable* loaded = graph.FindVariable(variable.at("name").get<std::string>());
                ASSERT_NE(loaded, nullptr);
                EXPECT_EQ(nlohmann::json::parse(ScriptGraphWriter::ValueToText(loaded->GetDefaultValue())),
                          variable.at("value"))
                    << variable.at("name");
                ++compared;
            }
        // The loaded nodes come in the source's order, so the i-th node is checked against the
        // i-th source entry by class name and by pin values.
        const std::vector<ScriptGraphNode*> nodes = graph.GetNodesInOrder();
        const auto& sourceNodes = source.value("nodes", nlohmann::json::array());
        ASSERT_EQ(nodes.size(), sourceNodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            const ScriptGraphNode& node = *nodes[i];
            // typeid on the node reference gives its dynamic class, and that class's record name
            // must equal the source's "type".
            EXPECT_EQ(ScriptGraphSchema::Instance().GetTypeRecord(typeid(node)).myName, sourceNodes[i].at("type"));
            for (const auto& pin : sourceNodes[i].value("pins", nlohmann::json::array()))
                if (pin.contains("value"))
                {
                    EXPECT_EQ(nlohmann::json::parse(ScriptGraphWriter::ValueToText(
                                  nodes[i]->GetPinByName(pin.at("name").get<std::string>()).GetValue())),
                              pin.at("value"));
                    ++compared;
                }
        }
        // Each sample must supply at least one value, or nothing was actually compared.
        EXPECT_GT(compared, 0);
    }
}

TEST(ScriptGraphWriterTest, CompilingKeepsTheInstalledOutputSink)
{
    ScriptTest::Schema();
    std::vector<std::string> lines;
    // The sink appends each line to a local vector captured by reference.
    ScriptGraphOutput::SetSink([&lines](std::string_view aLine) { lines.emplace_back(aLine); });
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The repeated entry point makes the load inside Compile fail. Only "after" may reach the
    // sink, so the compile's messages must not reach it, yet the sink must still be installed
    // afterwards.
    EXPECT_FALSE(ScriptGraphWriter::Compile(
        R"({"nodes": [{"id": 1, "type": "INTERNAL_CustomEvent", "evt": "A"}, {"id": 2, "type": "INTERNAL_CustomEvent", "evt": "A"}]})",
        bytes, error));
    ScriptGraphOutput::Write("after");
    // The sink is cleared before lines goes out of scope, so no later write reaches a destroyed
    // vector.
    ScriptGraphOutput::SetSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"after"});
}

// The whole document, not only its values: what the writer fills in for a source that leaves it
// out is the only difference.
TEST(ScriptGraphWriterTest, EverySampleDecompilesBackToItsSource)
{
    ScriptTest::Schema();
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
    {
        if (!IsRuntimeSample(entry.path()))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++samples;
        const std::string text = ReadText(entry.path());
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ScriptGraphWriter::Compile(text, bytes, error)) << error;
        std::string decompiled;
        ASSERT_TRUE(ScriptGraphWriter::Decompile(bytes, decompiled, error)) << error;
        nlohmann::json source = nlohmann::json::parse(text);
        // The writer fills in an empty "pins" array for nodes without one and "dynamic": false for
        // pins without it. The source gets the same before the two documents are compared.
        for (nlohmann::json& node : source.at("nodes"))
        {
            if (!node.contains("pins"))
                node["pins"] = nlohmann::json::array();
            for (nlohmann::json& pin : node.at("pins"))
                if (!pin.contains("dynamic"))
                    pin["dynamic"] = false;
        }
        EXPECT_EQ(nlohmann::json::parse(decompiled), source);
    }
    // Exactly two runtime samples are expected, so adding a sample means changing this count.
    EXPECT_EQ(samples, 2);
}

TEST(ScriptGraphWriterTest, DecompilingRefusesWhatTheWriterCouldNotHaveMade)
{
    ScriptTest::Schema();
    std::string text;
    std::string error;
    // Three bytes are too short for a document and fail in the JSON library's BSON reader.
    const std::vector<std::uint8_t> truncated = {5, 0, 0};
    EXPECT_FALSE(ScriptGraphWriter::Decompile(truncated, text, error));
    EXPECT_TRUE(error.starts_with("document: [json.exception.parse_error")) << error;
    // The documents are built as well-formed BSON, so each failure below comes from their content,
    // not their encoding.
    const auto bson = [](const nlohmann::json& aDocument) { return nlohmann::json::to_bson(aDocument); };
    EXPECT_FALSE(ScriptGraphWriter::Decompile(
        bson({{"nodes", {{{"id", 4}, {"type", "NoSuchClass"}, {"pins", nlohmann::json::array()}}}}}), text, error));
    EXPECT_EQ(error, "node 4: 'NoSuchClass' is no node class a graph can hold");
    EXPECT_FALSE(ScriptGraphWriter::Decompile(
        bson({{"variables", {{{"name", "V"}, {"type", "Integer"}, {"value", {1, 2, 3, 4, 5}}}}}}), text, error));
    // A five-element byte array is refused as the value of an Integer.
    EXPECT_EQ(error, "variable 'V': malformed value bytes");
    EXPECT_FALSE(ScriptGraphWriter::Decompile(
        bson({{"variables", {{{"name", "V"}, {"type", "Integer"}, {"value", {1, 300}}}}}}), text, error));
    // Each element of a value's byte array must lie from 0 to 255.
    EXPECT_EQ(error, "variable 'V': 300 is no byte");
}

// Whatever the compiler writes prints back and compiles to the same bytes, values the source left
// out (a list variable without "value") included.
TEST(ScriptGraphWriterTest, EveryWrittenGraphPrintsBackToTheSameBytes)
{
    ScriptTest::Schema();
    // Neither the list variables nor the Integer give a value, so the values the writer fills in
    // must also print back.
    std::vector<std::string> sources = {
        R"({"variables": [{"name": "L", "type": "FloatList"}, {"name": "S", "type": "StringList"},
                          {"name": "M", "type": "Matrix4x4fList"}, {"name": "I", "type": "Integer"}]})",
    };
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
        if (IsRuntimeSample(entry.path()))
            sources.push_back(ReadText(entry.path()));
    for (const std::string& source : sources)
    {
        SCOPED_TRACE(source.substr(0, 60));
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ScriptGraphWriter::Compile(source, bytes, error)) << error;
        std::string printed;
        ASSERT_TRUE(ScriptGraphWriter::Decompile(bytes, printed, error)) << error;
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(ScriptGraphWriter::Compile(printed, again, error)) << error;
        EXPECT_EQ(again, bytes);
    }
}

namespace
{
// Enumerations as the game registers its own: fixed-size, after the schema's registration.
enum class TestMood : std::int32_t
{
    Calm = 0,
    // A negative value, so sign handling shows in the encoded bytes.
    Cross = -3,
    Glad = 7,
};
enum class TestStep : std::uint8_t
{
    Walk = 0,
    // 200 is above what a signed byte holds, so the one-byte type must be handled as unsigned.
    Leap = 200,
};
enum class TestPlain : std::int32_t
{
    // Registered with the schema but never given to the writer.
    Only = 1,
};

// Registers all three enumerations with the test schema, and the two that have names with the
// writer as well.
void RegisterTestEnumerations()
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Both enumeration tests call this function. call_once registers the types once per process,
    // whichever test runs first.
    static std::once_flag registered;
    std::call_once(registered, [&schema] {
        const CommonUtilities::Vector4<float> color(0.0f, 246.0f, 140.0f, 255.0f);
        schema.RegisterPinType<TestMood>("Test_Mood", color, false, 0);
        schema.RegisterPinType<TestStep>("Test_Step", color, false, 0);
        schema.RegisterPinType<TestPlain>("Test_Plain", color, false, 0);
        // Only Test_Mood and Test_Step get name maps; Test_Plain has none.
        ScriptGraphWriter::AddEnumerationType<TestMood>(
            "Test_Mood", std::map<TestMood, std::string>{
                             {TestMood::Calm, "Calm"}, {TestMood::Cross, "Cross"}, {TestMood::Glad, "Glad"}});
        ScriptGraphWriter::AddEnumerationType<TestStep>(
            "Test_Step", std::map<TestStep, std::string>{{TestStep::Walk, "Walk"}, {TestStep::Leap, "Leap"}});
    });
}

std::string EnumVariable(const char* aType, const char* aValue)
{
    // aValue is inserted raw, so names arrive with their JSON quotes and numbers without.
    return std::string(R"({"variables": [{"name": "V", "type": ")") + aType + R"(", "value": )" + aValue + "}]}";
}
} // namespace

// An enumeration is written by one of its names or by a whole number its width holds, and prints
// back as its name (or its number when no name has it).
TEST(ScriptGraphWriterTest, EnumerationsAreWrittenByNameOrNumber)
{
    RegisterTestEnumerations();
    struct Case
    {
        const char* myType;
        const char* myValue;
        std::vector<std::uint8_t> myBytes;
        const char* myPrinted;
    };
    // Bytes are little-endian and as wide as the type: Cross (-3) is FD FF FF FF and 7 is 07 00 00
    // 00. A number that has a name prints as the name, so 7 prints "Glad" and 0 prints "Walk". A
    // number without a name prints as itself, as 25, 255 and the int32 limits do. Test_Step takes
    // a single byte, so 200 and 255 fit.
    const Case cases[] = {
        {"Test_Mood", R"("Cross")", {0xFD, 0xFF, 0xFF, 0xFF}, R"("Cross")"},
        {"Test_Mood", R"("Glad")", {7, 0, 0, 0}, R"("Glad")"},
        {"Test_Mood", "7", {7, 0, 0, 0}, R"("Glad")"},
        {"Test_Mood", "25", {25, 0, 0, 0}, "25"},
        {"Test_Mood", "-2147483648", {0, 0, 0, 0x80}, "-2147483648"},
        {"Test_Mood", "2147483647", {0xFF, 0xFF, 0xFF, 0x7F}, "2147483647"},
        {"Test_Step", R"("Leap")", {200}, R"("Leap")"},
        {"Test_Step", "255", {255}, "255"},
        {"Test_Step", "0", {0}, R"("Walk")"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(std::string(item.myType) + " " + item.myValue);
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ScriptGraphWriter::Compile(EnumVariable(item.myType, item.myValue), bytes, error)) << error;
        ScriptGraph graph;
        ASSERT_TRUE(graph.LoadGraphJson(bytes));
        const PinValue& value = graph.FindVariable("V")->GetValue();
        std::vector<std::uint8_t> encoded;
        ASSERT_TRUE(value.ToBytes(encoded));
        EXPECT_EQ(encoded, item.myBytes);
        EXPECT_EQ(ScriptGraphWriter::ValueToText(value), item.myPrinted);
        std::string text;
        ASSERT_TRUE(ScriptGraphWriter::Decompile(bytes, text, error)) << error;
        EXPECT_EQ(nlohmann::json::parse(text)["variables"][0]["value"], nlohmann::json::parse(item.myPrinted));
    }
}

TEST(ScriptGraphWriterTest, EnumerationValuesOutsideTheTypeAreErrors)
{
    RegisterTestEnumerations();
    struct Case
    {
        const char* myType;
        const char* myValue;
        const char* myError;
    };
    // Names are matched exactly, so "glad" fails. Numbers one past the int32 range, or outside 0
    // to 255 for the one-byte type, are out of range. 1.5 is neither a name nor a whole number. A
    // name from another enumeration does not count.
    const Case cases[] = {
        {"Test_Mood", R"("Sad")", R"(variable 'V': "Sad" names no value of 'Test_Mood')"},
        {"Test_Mood", R"("glad")", R"(variable 'V': "glad" names no value of 'Test_Mood')"},
        {"Test_Mood", "2147483648", "variable 'V': 2147483648 is out of range for 'Test_Mood'"},
        {"Test_Mood", "-2147483649", "variable 'V': -2147483649 is out of range for 'Test_Mood'"},
        {"Test_Mood", "1.5", "variable 'V': expected a name of a 'Test_Mood' value or a whole number, found 1.5"},
        {"Test_Step", "256", "variable 'V': 256 is out of range for 'Test_Step'"},
        {"Test_Step", "-1", "variable 'V': -1 is out of range for 'Test_Step'"},
        {"Test_Step", R"("Cross")", R"(variable 'V': "Cross" names no value of 'Test_Step')"},
        // Registered in the schema, but nothing gave the writer its readable form.
        {"Test_Plain", "1", "variable 'V': values of type 'Test_Plain' cannot be written"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(std::string(item.myType) + " " + item.myValue);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ScriptGraphWriter::Compile(EnumVariable(item.myType, item.myValue), bytes, error));
        EXPECT_EQ(error, item.myError);
    }
}
