#pragma once
// "SGNode_ResetLever": clears a lever's toggle, enables it and puts it back in place.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_ResetLever : public ScriptGraphNode
{
public:
    SGNode_ResetLever();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Lever", ScriptObjectPart::Lever | ScriptObjectPart::Resettable}};

    std::string_view GetDisplayName() const override { return "Reset Lever"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
