#pragma once
// Base of the entry-point nodes: a graph finds one by its event name and starts there.

#include <string_view>

#include "scripting/ScriptGraphArguments.h"
#include "scripting/ScriptGraphNode.h"

class ScriptGraphEventNode : public ScriptGraphNode
{
public:
    // With aAddOutputPin the node gets its exec output "Output".
    explicit ScriptGraphEventNode(bool aAddOutputPin);

    std::string_view GetCategory() const override { return "Events"; }
    std::int32_t GetNodeKind() const override { return KindEvent; }
    // Continues through "Output".
    void Evaluate(NodeResult& aResult) override;
    // Slot 16: the entry-point name under which a graph files the node.
    virtual std::string_view GetEventName() const = 0;

    // Merges the arguments in; a name keeps the type of its first value.
    void SetArguments(const ScriptGraphArguments& someArguments);
    const ScriptGraphArguments& GetArguments() const { return myArguments; }
    ScriptGraphArguments& GetArguments() { return myArguments; }

private:
    ScriptGraphArguments myArguments;
};
