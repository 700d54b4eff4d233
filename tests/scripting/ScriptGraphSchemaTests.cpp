/*
 * Tests for the script graph schema's type records: their fixed order, lookup by name and by type,
 * what a second registration under a taken name or type does, copying and decoding values, and how
 * node classes are filed. They also check UndeclaredNamePins, which reports each input of a node
 * that could name something but is not declared, and each declaration that does not fit the node's
 * pins. TextPinsNode supplies pins of many types for those checks and registers its own
 * enumeration type the first time it is built. The last tests cover destroying a null instance and
 * the value-type slots, which cannot change once the schema is registered.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "ScriptTestNodes.h"
#include "scripting/KeyInputEvent.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/ScriptNamePins.h"
#include "scripting/nodes/ParticleCurveValueTypes.h"

// Only declared, because the test needs nothing but the pointer type for typeid.
class GameObject;

namespace
{
// Registered under the taken name "Float" to see which record each lookup then finds.
struct DuplicateNameType
{
    int myValue = 0;
};
// Registered under two names to see which record each lookup then finds.
struct RenamedType
{
    int myValue = 0;
};

// A side, registered as an enumeration of the graph sources.
enum class TestSide : std::int32_t
{
    Left = 0,
    Right = 1,
};

// Two text inputs, a whole number, an enumeration, a flag, an object and a text output.
class TextPinsNode : public ScriptGraphNode
{
public:
    TextPinsNode()
    {
        // call_once registers the enumeration just once however many nodes are built, both as a
        // schema pin type and with the writer as named values.
        static std::once_flag registered;
        std::call_once(registered, [] {
            ScriptTest::Schema().RegisterPinType<TestSide>("Test_Side", {0.0f, 246.0f, 140.0f, 255.0f}, false, 0);
            ScriptGraphWriter::AddEnumerationType<TestSide>(
                "Test_Side", std::map<TestSide, std::string>{{TestSide::Left, "Left"}, {TestSide::Right, "Right"}});
        });
        CreateDataPin("Tag", typeid(std::string), PinDirection::Input);
        CreateDataPin("Note", typeid(std::string), PinDirection::Input);
        CreateDataPin("Use", typeid(bool), PinDirection::Input);
        CreateDataPin("Index", typeid(std::int32_t), PinDirection::Input);
        CreateDataPin("Side", typeid(TestSide), PinDirection::Input);
        CreateDataPin("Target", typeid(GameObject*), PinDirection::Input);
        // An output, so it is not one of the inputs that could name something.
        CreateDataPin("Found", typeid(std::string), PinDirection::Output);
    }
    std::string_view GetDisplayName() const override { return "Text pins"; }
    std::string_view GetCategory() const override { return "Test"; }
};
} // namespace

TEST(ScriptGraphSchemaTest, NullIsRecordZeroAndAnyIsAnotherRecordOfTheNullType)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    const ScriptGraphTypeRecord& null = schema.GetTypeRecord(typeid(std::nullptr_t));
    EXPECT_EQ(null.myName, "Null");
    EXPECT_EQ(&null, &schema.GetTypeRecordAt(0));
    EXPECT_EQ(schema.FindTypeRecord("Null"), &schema.GetTypeRecordAt(0));

    const ScriptGraphTypeRecord* any = schema.FindTypeRecord("Any");
    ASSERT_NE(any, nullptr);
    EXPECT_NE(any, &null);
    // "Any" is a separate record over the same C++ type as "Null".
    EXPECT_EQ(any->myType, std::type_index(typeid(std::nullptr_t)));
    // A value made from "Any" carries the "Null" record.
    EXPECT_EQ(PinValue::CreateOfType(any->myType).GetRecord(), &null);
    // "Null" has no pin-type record; "Any" has.
    EXPECT_EQ(schema.FindPinType("Null"), nullptr);
    ASSERT_NE(schema.FindPinType("Any"), nullptr);
    // The pin type of "Any" is marked as a pointer.
    EXPECT_EQ(schema.FindPinType("Any")->myIsPointer, 1);
}

TEST(ScriptGraphSchemaTest, NamesAreCaseSensitiveAndShareOneNamespaceWithNodeClasses)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Lookup is case sensitive: "float" finds nothing while "Float" finds the float record.
    EXPECT_EQ(schema.FindTypeRecord("float"), nullptr);
    ASSERT_NE(schema.FindTypeRecord("Float"), nullptr);
    EXPECT_EQ(schema.FindTypeRecord("Float")->myType, std::type_index(typeid(float)));

    const ScriptGraphTypeRecord* branch = schema.FindTypeRecord("SGNode_Branch");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->myType, std::type_index(typeid(SGNode_Branch)));
    // Node class records have no copy or byte conversion functions.
    EXPECT_EQ(branch->myCopy, nullptr);
    EXPECT_EQ(branch->myToBytes, nullptr);
    EXPECT_EQ(branch->myFromBytes, nullptr);

    const ScriptGraphTypeRecord* input = schema.FindTypeRecord("InputEvent");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->myType, std::type_index(typeid(KeyInputEvent)));
    // KeyInputEvent is filed under "InputEvent", not under its class name.
    EXPECT_EQ(schema.FindTypeRecord("KeyInputEvent"), nullptr);
}

TEST(ScriptGraphSchemaTest, RuntimeTypesComeFirstInTheirOrder)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    const char* const expected[] = {"Null",
                                    "Any",
                                    "Latent Handle",
                                    "CustomEventPtr",
                                    "InputEventPtr",
                                    "INTERNAL_CustomEvent",
                                    "INTERNAL_GenericGetVariable",
                                    "INTERNAL_GenericSetVariable",
                                    "Boolean"};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(schema.GetTypeRecordAt(i).myName, expected[i]) << "record " << i;
    // Pin-type order is offset from record order: "Null" has no pin type, so pin type 0 is "Any"
    // and pin type 1 is "Latent Handle".
    EXPECT_EQ(schema.GetPinTypeAt(0).myDisplayName, "Any");
    EXPECT_EQ(schema.GetPinTypeAt(1).myDisplayName, "Latent Handle");
    EXPECT_EQ(schema.GetPinTypeAt(1).myColor.z, 245.0f);
    EXPECT_EQ(schema.GetPinTypeAt(1).myIsPointer, 0);
    EXPECT_EQ(schema.GetPinTypeAt(2).myDisplayName, "CustomEventPtr");
    EXPECT_EQ(schema.GetPinTypeAt(3).myDisplayName, "InputEventPtr");
    EXPECT_EQ(schema.GetPinTypeAt(3).myIsPointer, 1);
}

TEST(ScriptGraphSchemaTest, ASecondRegistrationAppendsARecordThatLookupsDoNotPrefer)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // A new type under a taken name: appended, but the name still finds the first record.
    const std::size_t before = schema.GetTypeRecordCount();
    const ScriptGraphTypeRecord* floatRecord = schema.FindTypeRecord("Float");
    schema.RegisterPinType<DuplicateNameType>("Float", CommonUtilities::Vector4<float>(1, 2, 3, 4), false, 0);
    // The new type is appended even though its name is taken.
    ASSERT_EQ(schema.GetTypeRecordCount(), before + 1);
    EXPECT_EQ(schema.FindTypeRecord("Float"), floatRecord);
    const ScriptGraphTypeRecord& appended = schema.GetTypeRecordAt(before);
    EXPECT_EQ(appended.myName, "Float");
    // Lookup by type finds the new record, with a prototype of its own.
    EXPECT_EQ(&schema.GetTypeRecord(typeid(DuplicateNameType)), &appended);
    EXPECT_NE(appended.myPrototype, floatRecord->myPrototype);
    // The pin type found under "Float" is still the float one.
    EXPECT_EQ(schema.FindPinType("Float")->myType, std::type_index(typeid(float)));

    // A taken type under a new name: the name finds the new record, the type the first.
    schema.RegisterPinType<RenamedType>("RenamedOnce", CommonUtilities::Vector4<float>(), false, 0);
    schema.RegisterPinType<RenamedType>("RenamedTwice", CommonUtilities::Vector4<float>(), false, 0);
    const ScriptGraphTypeRecord* second = schema.FindTypeRecord("RenamedTwice");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->myType, std::type_index(typeid(RenamedType)));
    // Lookup by type still finds the record registered first.
    EXPECT_EQ(&schema.GetTypeRecord(typeid(RenamedType)), schema.FindTypeRecord("RenamedOnce"));
    EXPECT_NE(second, schema.FindTypeRecord("RenamedOnce"));
}

TEST(ScriptGraphSchemaTest, CopyBetweenDifferentTypesIsRefused)
{
    ScriptTest::Schema();
    PinValue integer = PinValue::CreateOf<std::int32_t>();
    PinValue real = PinValue::CreateOf<float>();
    *integer.Get<std::int32_t>() = 7;
    *real.Get<float>() = 2.5f;
    // Copying between values of different types returns false and leaves the target as it was.
    EXPECT_FALSE(integer.CopyValueTo(real));
    EXPECT_EQ(*real.Get<float>(), 2.5f);

    PinValue other = PinValue::CreateOf<std::int32_t>();
    EXPECT_TRUE(integer.CopyValueTo(other));
    EXPECT_EQ(*other.Get<std::int32_t>(), 7);
}

TEST(ScriptGraphSchemaTest, ADefaultValueIsOfTheNullTypeWithEightZeroBytesAndIgnoresDecoding)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    PinValue value;
    // A default value uses record 0, the "Null" record.
    EXPECT_EQ(value.GetRecord(), &schema.GetTypeRecordAt(0));
    EXPECT_TRUE(value.IsNull());
    const std::uint8_t zero[8] = {};
    EXPECT_EQ(std::memcmp(value.GetInstance(), zero, 8), 0);
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    value.FromBytes(bytes);
    // FromBytes on a null value leaves its eight bytes zero.
    EXPECT_EQ(std::memcmp(value.GetInstance(), zero, 8), 0);
}

TEST(ScriptGraphSchemaTest, NodeClassesAreFiledUnderTheSchemaAndValueTypesAreNot)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Node classes are filed under the schema's own type.
    const auto& classes = schema.GetNodeClasses(typeid(ScriptGraphSchema));
    EXPECT_TRUE(classes.contains(typeid(ScriptTest::ExecNode)));
    EXPECT_TRUE(classes.contains(typeid(KeyInputEvent)));
    EXPECT_FALSE(classes.contains(typeid(float)));
    EXPECT_FALSE(classes.contains(typeid(std::nullptr_t)));
    // A type that was never registered makes GetTypeRecord throw std::out_of_range.
    EXPECT_THROW(
        schema.GetTypeRecord(typeid(ScriptGraphSchemaTest_NodeClassesAreFiledUnderTheSchemaAndValueTypesAreNot_Test)),
        std::out_of_range);
}

// A node class says what each of its inputs that could name something names (text, whole
// numbers, enumerations), so that the build can check the names a graph gives: an input it says
// nothing of is one line, and so is a declaration of a pin that is no such input, of a kind the
// pin's type cannot hold, or that depends on a pin the class lacks.
TEST(ScriptGraphSchemaTest, AnInputThatCouldNameSomethingItsClassSaysNothingOfIsOneLine)
{
    ScriptTest::Schema();
    const TextPinsNode node;
    const std::string undeclared = "\" does not say what it names (NamePins; Plain for a value never looked up)";
    const ScriptNamePin tag{.myPin = "Tag", .myKind = ScriptNameKind::ObjectTag, .myIndexPin = "Index"};
    const ScriptNamePin note{"Note", ScriptNameKind::Plain};
    const ScriptNamePin side{"Side", ScriptNameKind::WaypointType};
    const struct
    {
        std::vector<ScriptNamePin> myDeclared;
        std::vector<std::string> myLines;
    } cases[] = {
        {{},
         {"Text: text input \"Tag" + undeclared, "Text: text input \"Note" + undeclared,
          "Text: whole-number input \"Index" + undeclared, "Text: enumeration input \"Side" + undeclared}},
        // An index pin is declared by the name it indexes.
        {{tag, note}, {"Text: enumeration input \"Side" + undeclared}},
        {{tag, note, side}, {}},
        {{{"Tag", ScriptNameKind::ObjectTag, "Use", "true"},
          {"Index", ScriptNameKind::Plain},
          note,
          {"Side", ScriptNameKind::Plain}},
         {}},
        {{tag, note, side, {"Found", ScriptNameKind::Plain}},
         {"Text: declares \"Found\", which is no input of text, a whole number or an enumeration"}},
        {{tag, note, side, {"Use", ScriptNameKind::UIVisual}},
         {"Text: declares \"Use\", which is no input of text, a whole number or an enumeration"}},
        {{tag, {"Note", ScriptNameKind::WaypointType}, {"Side", ScriptNameKind::Material}},
         {"Text: declares \"Note\", which is no enumeration input", "Text: declares \"Side\", which is no text input"}},
        {{{.myPin = "Tag", .myKind = ScriptNameKind::ObjectTag, .myIndexPin = "Count", .myIndexWhenPin = "Use"},
          note,
          side,
          {"Index", ScriptNameKind::Plain}},
         {"Text: \"Tag\" depends on \"Count\", which is no data input"}},
        {{{.myPin = "Side", .myKind = ScriptNameKind::WaypointType, .myIndexPin = "Note"}, tag, note},
         {"Text: \"Side\" takes its index from \"Note\", which is no whole-number input"}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(UndeclaredNamePins("Text", node, testCase.myDeclared), testCase.myLines);
    // What a node needs of an object is said of an object input.
    const std::vector<ScriptNamePin> named = {tag, note, side};
    EXPECT_EQ(
        UndeclaredNamePins("Text", node, named, std::vector<ScriptObjectPin>{{"Target", ScriptObjectPart::MovingBody}}),
        std::vector<std::string>{});
    EXPECT_EQ(UndeclaredNamePins("Text", node, named,
                                 std::vector<ScriptObjectPin>{{"Tag", ScriptObjectPart::Lever},
                                                              {"Holder", ScriptObjectPart::Resettable}}),
              (std::vector<std::string>{"Text: declares \"Tag\" as an object, which is no object input",
                                        "Text: declares \"Holder\" as an object, which is no object input"}));
}

// Destroying nothing is allowed for every record, node class or value type.
TEST(ScriptGraphSchemaTest, DestroyingANullInstanceDoesNothing)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    for (const char* name : {"Test_Exec", "INTERNAL_CustomEvent", "Integer", "String", "StringList", "ColorCurveList"})
    {
        SCOPED_TRACE(name);
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(name);
        ASSERT_NE(record, nullptr);
        // Each destroy function accepts nullptr.
        record->myDestroy(nullptr);
    }
    // A real node of the class is still destroyed through the same function.
    const ScriptGraphTypeRecord& exec = *schema.FindTypeRecord("Test_Exec");
    void* node = exec.myCreate();
    ASSERT_NE(node, nullptr);
    // myCreate makes a new node, distinct from the record's prototype.
    EXPECT_NE(node, exec.myPrototype);
    exec.myDestroy(node);
}

namespace
{
void RegisterNothing(ScriptGraphSchema&)
{
}
} // namespace

// The curve types come from the value-type slots at the points the runtime gives them; once the
// schema is registered no slot can change, though installing the same registrar again is harmless.
TEST(ScriptGraphSchemaTest, ValueTypeSlotsAreFixedOnceTheSchemaIsRegistered)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Finds a name's position in the record table, or the record count when the name is not found.
    const auto indexOf = [&schema](const char* aName) {
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(aName);
        for (std::size_t i = 0; i < schema.GetTypeRecordCount(); ++i)
            if (&schema.GetTypeRecordAt(i) == record)
                return i;
        return schema.GetTypeRecordCount();
    };
    // Each curve type, or list of curve types, sits directly after the value type or list whose
    // slot it fills.
    EXPECT_EQ(indexOf("ColorCurve"), indexOf("Matrix4x4f") + 1);
    EXPECT_EQ(indexOf("GameObject*"), indexOf("AngleRadCurve") + 1);
    EXPECT_EQ(indexOf("ColorCurveList"), indexOf("Vec4fList") + 1);
    EXPECT_EQ(indexOf("Matrix4x4fList"), indexOf("AngleRadCurveList") + 1);

    const std::size_t records = schema.GetTypeRecordCount();
    using Slot = ScriptGraphSchema::ValueTypeSlot;
    // Once the schema is registered, SetValueTypeRegistrar returns false for any slot, whatever
    // registrar or null it is given.
    EXPECT_FALSE(ScriptGraphSchema::SetValueTypeRegistrar(Slot::AfterMatrix, &RegisterNothing));
    EXPECT_FALSE(ScriptGraphSchema::SetValueTypeRegistrar(Slot::AfterVectorLists, nullptr));
    // Installing the curve types again returns true but adds no record.
    EXPECT_TRUE(ParticleCurveValueTypes::Install());
    EXPECT_EQ(schema.GetTypeRecordCount(), records);
}
