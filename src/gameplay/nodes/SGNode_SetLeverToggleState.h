#pragma once
// "SGNode_SetLeverToggleState": sets a lever's toggle state; its handle turns by itself.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_SetLeverToggleState : public ScriptGraphNode
{
public:
    SGNode_SetLeverToggleState();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Lever", ScriptObjectPart::Lever}};

    std::string_view GetDisplayName() const override { return "Set Lever Toggle State"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
