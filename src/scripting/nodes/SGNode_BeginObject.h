#pragma once
// Entry point "BeginObject": finds the first object carrying the "ObjectTag" argument.

#include "scripting/ScriptGraphEventNode.h"

class SGNode_BeginObject : public ScriptGraphEventNode
{
public:
    SGNode_BeginObject();

    std::string_view GetDisplayName() const override { return "Begin Object"; }
    std::string_view GetEventName() const override { return "BeginObject"; }
    void Evaluate(NodeResult& aResult) override;
};
