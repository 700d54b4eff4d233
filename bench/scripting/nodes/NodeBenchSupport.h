#pragma once
// Shared by the node library's benchmarks: the schema with the library registered, once per
// process, and node lookup by serialised name.

#include <string_view>

class ScriptGraph;
class ScriptGraphNode;
class ScriptGraphSchema;

namespace NodeBench
{
// The library's registrars, then the schema; the same schema on every call.
ScriptGraphSchema& Schema();

// A node of the class filed under aSerialisedName, made in aGraph; null for an unknown name.
ScriptGraphNode* CreateNode(ScriptGraph& aGraph, std::string_view aSerialisedName);
} // namespace NodeBench
