/*
 * Checks the node library's registration against table data. For each registered class it compares
 * the type record, the demangled class name, display texts, kind, flags and pins in order. It also
 * checks that the schema registers the library's classes in the order of
 * ScriptNodeClassTable::Names.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "RegisteredNodeRows.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptNodeClassTable.h"

namespace
{
std::string Demangle(const char* aName)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so unique_ptr frees it with std::free; on failure
    // status is nonzero and the mangled name is returned as given.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(aName, nullptr, nullptr, &status), &std::free);
    return status == 0 ? std::string(name.get()) : std::string(aName);
}
} // namespace

TEST(NodeRegistrationTest, EveryClassHasItsNamesKindFlagsAndPinsInOrder)
{
    using NodeRegistration::ClassRow;
    std::vector<ClassRow> rows;
    // The four row groups are joined into one list so that one loop checks every class.
    for (const std::vector<ClassRow>* group :
         {&NodeRegistration::EventAndFlowNodes, &NodeRegistration::LatentAndListNodes, &NodeRegistration::MathNodes,
          &NodeRegistration::ObjectAndParticleNodes})
        rows.insert(rows.end(), group->begin(), group->end());
    ScriptGraphSchema& schema = NodesTest::Schema();
    ScriptGraph graph;
    for (const ClassRow& row : rows)
    {
        SCOPED_TRACE(row.mySerialisedName);
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(row.mySerialisedName);
        ASSERT_NE(record, nullptr);
        // std::type_info names are compiler-mangled, so the name is demangled before it is
        // compared with the table's class name.
        EXPECT_EQ(Demangle(record->myType.name()), ScriptNodeClassTable::ClassNameFor(row.mySerialisedName));
        ScriptGraphNode* node = graph.CreateNode(record->myType);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetDisplayName(), row.myDisplayName);
        EXPECT_EQ(node->GetTitle(), row.myTitle);
        EXPECT_EQ(node->GetCategory(), row.myCategory);
        EXPECT_EQ(node->GetNodeKind(), row.myKind);
        EXPECT_EQ(node->GetFlags(), row.myFlags);
        const std::vector<ScriptGraphPin*> pins = node->GetPinsInOrder();
        ASSERT_EQ(pins.size(), row.myPins.size());
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            SCOPED_TRACE(row.myPins[i].myName);
            EXPECT_EQ(pins[i]->GetName(), row.myPins[i].myName);
            EXPECT_EQ(pins[i]->IsExec(), row.myPins[i].myIsExec);
            EXPECT_EQ(pins[i]->IsInput(), row.myPins[i].myIsInput);
            // Exec pins carry no value, so only data pins have their type name compared.
            if (!row.myPins[i].myIsExec)
            {
                EXPECT_EQ(pins[i]->GetValueType().myName, row.myPins[i].myType);
            }
        }
    }
}

TEST(NodeRegistrationTest, LibraryClassesAreRegisteredInTheTableOrder)
{
    const ScriptGraphSchema& schema = NodesTest::Schema();
    std::vector<std::string_view> registered;
    for (std::size_t i = 0; i < schema.GetTypeRecordCount(); ++i)
    {
        const ScriptGraphTypeRecord& record = schema.GetTypeRecordAt(i);
        // Node classes are the records that cannot be copied.
        if (const auto index = ScriptNodeClassTable::IndexOf(record.myName); index && record.myCopy == nullptr)
            registered.push_back(ScriptNodeClassTable::Names[*index]);
    }
    std::vector<std::string_view> inTableOrder;
    // Filtering the table by what was registered gives the expected order; a class registered out
    // of table order makes the two vectors differ.
    for (const std::string_view name : ScriptNodeClassTable::Names)
        if (std::find(registered.begin(), registered.end(), name) != registered.end())
            inTableOrder.push_back(name);
    EXPECT_EQ(registered, inTableOrder);
    // The runtime's two and the library's 108.
    EXPECT_EQ(registered.size(), 2U + 108U);
}
