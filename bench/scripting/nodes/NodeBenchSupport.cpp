/*
 * Builds the node library's schema once per process and makes nodes by their serialised name
 * through it. The benchmarks call Schema before making any node, so the names can be found.
 */
#include "NodeBenchSupport.h"

#include <cstdio>
#include <cstdlib>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

namespace NodeBench
{
ScriptGraphSchema& Schema()
{
    // The registrars must be installed before the schema is fetched. If they fail, the process
    // aborts, since no benchmark could build its graphs.
    static ScriptGraphSchema& schema = []() -> ScriptGraphSchema& {
        if (!ScriptNodeLibrary::InstallRegistrars())
        {
            std::fputs("The node library's registrars could not be installed.\n", stderr);
            std::abort();
        }
        return ScriptGraphSchema::Get(false);
    }();
    return schema;
}

ScriptGraphNode* CreateNode(ScriptGraph& aGraph, std::string_view aSerialisedName)
{
    const ScriptGraphTypeRecord* record = Schema().FindTypeRecord(aSerialisedName);
    // A name with no type record gives null, and no node is made.
    return record != nullptr ? aGraph.CreateNode(record->myType) : nullptr;
}
} // namespace NodeBench
