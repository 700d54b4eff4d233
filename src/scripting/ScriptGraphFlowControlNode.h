#pragma once
// Base of the flow-control classes of the node library (branches, loops, sequences).

#include "scripting/ScriptGraphNode.h"

class ScriptGraphFlowControlNode : public ScriptGraphNode
{
public:
    std::string_view GetCategory() const override { return "Flow Control"; }
    std::int32_t GetNodeKind() const override { return KindFlowControl; }
};
