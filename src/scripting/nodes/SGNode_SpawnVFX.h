#pragma once
// "SGNode_SpawnVFX": makes an object at a position carrying one emitter of a named particle emitter asset.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_SpawnVFX : public ScriptGraphNode
{
public:
    SGNode_SpawnVFX();
    static constexpr ScriptNamePin NamePins[] = {{"VFX Name", ScriptNameKind::ParticleEmitter}};

    std::string_view GetDisplayName() const override { return "Spawn Burst VFX"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
