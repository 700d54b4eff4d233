#pragma once
// Entry point "TriggerInteraction": the player interacted with the object.

#include "scripting/ScriptGraphEventNode.h"

class SGNode_TriggerInteraction : public ScriptGraphEventNode
{
public:
    SGNode_TriggerInteraction();

    std::string_view GetDisplayName() const override { return "Trigger Interaction"; }
    std::string_view GetEventName() const override { return "TriggerInteraction"; }
    void Evaluate(NodeResult& aResult) override;
};
