/*
 * Declares the interactability node; its "Lever" pin is tagged with the Lever object part alone,
 * while the reset-lever node also asks for Resettable.
 */
#pragma once
// "SGNode_SetLeverState": makes a lever interactable or not.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_SetLeverState : public ScriptGraphNode
{
public:
    SGNode_SetLeverState();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Lever", ScriptObjectPart::Lever}};

    std::string_view GetDisplayName() const override { return "Set Lever State"; }
    std::string_view GetCategory() const override { return "Objects"; }
    void Evaluate(NodeResult& aResult) override;
};
