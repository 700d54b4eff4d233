#pragma once
// Base of the GET and SET variable nodes: bound to one graph variable while the graph loads.

#include <string>

#include "scripting/ScriptGraphNode.h"

class ScriptGraphVariable;

class VariableNode : public ScriptGraphNode
{
public:
    std::string_view GetCategory() const override { return "Variables"; }
    std::int32_t GetNodeKind() const override { return KindVariable; }
    // An unbound node reports an error instead of running.
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;

    // Every data pin takes the variable's type; outputs are named "Get <name>", inputs
    // "Set <name>".
    void SetVariable(ScriptGraphVariable* aVariable);
    ScriptGraphVariable* GetVariable() const { return myVariable; }
    const std::string& GetGetPinName() const { return myGetPinName; }
    const std::string& GetSetPinName() const { return mySetPinName; }

protected:
    // False, with the error reported, when the node is not bound.
    bool CheckBound(NodeResult& aResult);

private:
    ScriptGraphVariable* myVariable = nullptr;
    std::string myGetPinName;
    std::string mySetPinName;
};
