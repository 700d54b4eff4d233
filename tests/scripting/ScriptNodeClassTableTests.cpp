/*
 * Checks the fixed node-library name table: its size, uniqueness and order, how names map to class
 * names, that registrars are refused for names outside it, and that the schema's registered node
 * classes match the table names that have registrars, in table order. Demangle turns a type_index
 * into a readable class name so it can be compared with ClassNameFor. Each test that touches the
 * schema goes through ScriptTest::Schema(), which registers the twelve test node classes once.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScriptTestNodes.h"
#include "scripting/ScriptNodeClassTable.h"

namespace
{
// Returns the demangled form of the type's name, or the raw mangled name when demangling fails, so
// a failed demangle shows up as a mismatched comparison rather than a crash.
std::string Demangle(const std::type_index& aType)
{
    int status = 0;
    // The demangler allocates the returned buffer with malloc, so the unique_ptr releases it with
    // std::free; on failure the pointer is null and the deleter is harmless.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status),
                                                std::free);
    // The buffer is read only when status is 0, because on any other status it may be null.
    return status == 0 ? std::string(name.get()) : std::string(aType.name());
}
} // namespace

TEST(ScriptNodeClassTableTest, HoldsTheLibraryNamesOnceInOrder)
{
    const auto& names = ScriptNodeClassTable::Names;
    EXPECT_EQ(names.size(), 110u);
    // Building a set drops duplicates, so an equal size means every name appears once.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "TestEventNode");
    EXPECT_EQ(names[7], "InputEvent");
    EXPECT_EQ(names[39], "Print Position List");
    EXPECT_EQ(names[58], "GetOwner");
    EXPECT_EQ(names.back(), "SGNode_AddToAngleRadCurve");
    EXPECT_EQ(ScriptNodeClassTable::IndexOf("And"), 52u);
    // IndexOf matches the exact table text: the class is listed as "Print Position List", so its
    // short spelling is absent.
    EXPECT_EQ(ScriptNodeClassTable::IndexOf("PrintPosList"), std::nullopt);

    // No table name is a value type's name.
    ScriptGraphSchema& schema = ScriptTest::Schema();
    // Walks every pin type display name to make sure none collides with a table entry.
    for (std::size_t i = 0; i < schema.GetPinTypeCount(); ++i)
        EXPECT_FALSE(ScriptNodeClassTable::IndexOf(schema.GetPinTypeAt(i).myDisplayName).has_value())
            << schema.GetPinTypeAt(i).myDisplayName;
    EXPECT_FALSE(ScriptNodeClassTable::IndexOf("Null").has_value());
}

TEST(ScriptNodeClassTableTest, NamesMapToTheirClasses)
{
    // Each pair is a table name and the class name ClassNameFor must give; most add an "SGNode_"
    // prefix, some keep the name as is, and a few map to a differently named class, such as
    // "InputEvent" to KeyInputEvent.
    const std::pair<const char*, const char*> cases[] = {
        {"And", "SGNode_And"},
        {"CancelLatentThread", "SGNode_CancelLatentThread"},
        {"GetListItemMatrix4x4f", "SGNode_GetListItemMatrix4x4f"},
        {"SGNode_Branch", "SGNode_Branch"},
        {"TestEventNode", "TestEventNode"},
        {"TickEventNode", "TickEventNode"},
        {"BeginEventNode", "BeginEventNode"},
        {"InitializeGraphNode", "InitializeGraphNode"},
        {"LeverPull", "LeverPull"},
        {"ResetEventNode", "ResetEventNode"},
        {"InputEvent", "KeyInputEvent"},
        {"Print Position List", "SGNode_PrintPosList"},
        {"GetOwner", "SGNode_GetOwnerObject"},
        {"GetOwnerTransform", "SGNode_GetOwnerTransform"},
        {"INTERNAL_CustomEvent", "ScriptGraphCustomEvent"},
        {"INTERNAL_GenericGetVariable", "SGNode_GetVariable"},
        {"INTERNAL_GenericSetVariable", "SGNode_SetVariable"},
    };
    for (const auto& [name, className] : cases)
        EXPECT_EQ(ScriptNodeClassTable::ClassNameFor(name), className) << name;
}

TEST(ScriptNodeClassTableTest, RegistrarsAreRefusedForNamesOutsideTheTable)
{
    // "SGNode_PrintPosList" is a class name but not a table name, and "Float" is not a table name
    // either, so both calls must return false.
    EXPECT_FALSE(ScriptGraphSchema::SetNodeRegistrar("SGNode_PrintPosList",
                                                     ScriptGraphSchema::MakeNodeRegistrar<ScriptTest::ExecNode>()));
    EXPECT_FALSE(
        ScriptGraphSchema::SetNodeRegistrar("Float", ScriptGraphSchema::MakeNodeRegistrar<ScriptTest::ExecNode>()));
}

// The registered node classes are the internal three, then exactly the table's names that have a
// registrar (the runtime's two and the two this program installs), in table order, each of the
// class the name rule gives; the test classes come after.
TEST(ScriptNodeClassTableTest, RegisteredClassesAreTheTableNamesWithRegistrarsInOrder)
{
    ScriptGraphSchema& schema = ScriptTest::Schema();
    const auto& classes = schema.GetNodeClasses(typeid(ScriptGraphSchema));
    std::vector<std::string> libraryNames;
    std::size_t nodeRecords = 0;
    // Only records whose type is one of the schema's node classes are counted; all other type
    // records are skipped.
    for (std::size_t i = 0; i < schema.GetTypeRecordCount(); ++i)
    {
        const ScriptGraphTypeRecord& record = schema.GetTypeRecordAt(i);
        if (!classes.contains(record.myType))
            continue;
        ++nodeRecords;
        // A node record whose name is not in the table must carry the "INTERNAL_" or "Test_"
        // prefix.
        if (!ScriptNodeClassTable::IndexOf(record.myName))
        {
            EXPECT_TRUE(record.myName.starts_with("INTERNAL_") || record.myName.starts_with("Test_")) << record.myName;
            continue;
        }
        libraryNames.push_back(record.myName);
        EXPECT_EQ(Demangle(record.myType), ScriptNodeClassTable::ClassNameFor(record.myName));
        EXPECT_NE(record.myPrototype, nullptr);
        // Every library node record needs a prototype and at least the size of the base node.
        EXPECT_GE(record.mySize, sizeof(ScriptGraphNode));
    }
    // The order is the order of the type records, which must follow table order.
    EXPECT_EQ(libraryNames, (std::vector<std::string>{"TestEventNode", "InputEvent", "SGNode_Branch", "And"}));
    // Three internal classes, four library classes, twelve test classes.
    EXPECT_EQ(classes.size(), 19u);
    // Both counts must be 19, so no node class is left without a record.
    EXPECT_EQ(nodeRecords, 19u);
    for (const char* name : {"INTERNAL_CustomEvent", "INTERNAL_GenericGetVariable", "INTERNAL_GenericSetVariable"})
        EXPECT_EQ(Demangle(schema.FindTypeRecord(name)->myType), ScriptNodeClassTable::ClassNameFor(name));
}
