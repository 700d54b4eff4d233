#pragma once
// "SGNode_ResetObjectTransform": puts an object back where its ResetComponent found it at start.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_ResetObjectTransform : public ScriptGraphNode
{
public:
    SGNode_ResetObjectTransform();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Object", ScriptObjectPart::Resettable}};

    std::string_view GetDisplayName() const override { return "Reset Object Transform"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
