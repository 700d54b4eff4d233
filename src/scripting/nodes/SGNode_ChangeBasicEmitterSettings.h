#pragma once
// "SGNode_ChangeBasicEmitterSettings": changes the life time, material, spawn rate and spawn offset of an emitter found by name.

#include "scripting/ScriptGraphNode.h"

class SGNode_ChangeBasicEmitterSettings : public ScriptGraphNode
{
public:
    SGNode_ChangeBasicEmitterSettings();

    std::string_view GetDisplayName() const override { return "Change Basic Emitter Settings"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
