#pragma once
// Entry point "TriggerPickup": the player collected a pickup.

#include "scripting/ScriptGraphEventNode.h"

class SGNode_TriggerPickup : public ScriptGraphEventNode
{
public:
    SGNode_TriggerPickup();

    std::string_view GetDisplayName() const override { return "Trigger Pickup"; }
    std::string_view GetEventName() const override { return "TriggerPickup"; }
    void Evaluate(NodeResult& aResult) override;
};
