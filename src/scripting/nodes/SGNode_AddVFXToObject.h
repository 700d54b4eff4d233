#pragma once
// "SGNode_AddVFXToObject": adds an emitter of a named particle emitter asset to an object.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_AddVFXToObject : public ScriptGraphNode
{
public:
    SGNode_AddVFXToObject();
    static constexpr ScriptNamePin NamePins[] = {{"VFX Name", ScriptNameKind::ParticleEmitter}};

    std::string_view GetDisplayName() const override { return "Add VFX to Object"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
