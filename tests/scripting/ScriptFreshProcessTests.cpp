// Each test here needs a process in which nothing scripted has happened yet; ctest runs each
// alone, and a whole run keeps them in this order.

#include <gtest/gtest.h>

#include <cstddef>

#include "scripting/NodeGraphObject.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptNodeClassTable.h"

TEST(ScriptFreshProcessTest, TheFirstGraphObjectsGetIdsZeroAndOne)
{
    NodeGraphObject first;
    NodeGraphObject second;
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(second.GetId(), 1);
    NodeGraphObject moved(std::move(first));
    EXPECT_EQ(moved.GetId(), 0);
    EXPECT_EQ(first.GetId(), -1);
}

TEST(ScriptFreshProcessTest, GetWithTheSkipFlagRegistersOnlyTheRuntimesOwnTypes)
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(true);
    ASSERT_EQ(schema.GetTypeRecordCount(), 8u);
    EXPECT_EQ(schema.GetPinTypeCount(), 4u);
    EXPECT_EQ(schema.GetNodeClasses(typeid(ScriptGraphSchema)).size(), 3u);
    EXPECT_EQ(schema.FindTypeRecord("Float"), nullptr);
    EXPECT_EQ(schema.FindTypeRecord("TestEventNode"), nullptr);
    EXPECT_NE(schema.FindTypeRecord("INTERNAL_GenericSetVariable"), nullptr);

    // The first call decided: a later one registers nothing.
    EXPECT_EQ(&ScriptGraphSchema::Get(false), &schema);
    EXPECT_EQ(schema.GetTypeRecordCount(), 8u);
    EXPECT_EQ(schema.GetPinTypeCount(), 4u);

    // Graphs still build from what is there.
    ScriptGraph graph;
    EXPECT_NE(graph.CreateNode(typeid(ScriptGraphCustomEvent)), nullptr);
}
