#pragma once
// "SGNode_ChangeBasicEmitterSettings": changes the life time, material, spawn rate and spawn offset of an emitter found by name.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_ChangeBasicEmitterSettings : public ScriptGraphNode
{
public:
    SGNode_ChangeBasicEmitterSettings();
    // The material only when it is to change.
    static constexpr ScriptNamePin NamePins[] = {
        {"VFX Name", ScriptNameKind::EmitterName},
        {"Material Name", ScriptNameKind::Material, "Change Material", "true"}};

    std::string_view GetDisplayName() const override { return "Change Basic Emitter Settings"; }
    std::string_view GetCategory() const override { return "VFX"; }
    void Evaluate(NodeResult& aResult) override;
};
