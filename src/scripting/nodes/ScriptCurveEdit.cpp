/*
 * Implements the pins and the emitter lookup the curve nodes share. FindEmitterSettings reads
 * "Owner" and "Emitter Name", then collects raw pointers to every matching emitter's settings from
 * the owner's particle system component, for EditCurves to edit.
 */
#include "scripting/nodes/ScriptCurveEdit.h"

#include <typeinfo>

#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

namespace ScriptCurveEdit
{
void CreatePins(ScriptGraphNode& aNode, std::string_view aCurvePin, std::type_index aCurveType)
{
    aNode.CreateExecPin("Input", PinDirection::Input);
    aNode.CreateDataPin("Owner", typeid(GameObject*), PinDirection::Input);
    aNode.CreateDataPin("Emitter Name", typeid(std::string), PinDirection::Input);
    aNode.CreateDataPin(aCurvePin, aCurveType, PinDirection::Input);
    aNode.CreateExecPin("Output", PinDirection::Output);
}

bool FindEmitterSettings(ScriptGraphNode& aNode, NodeResult& aResult, std::vector<ParticleEmitterSettings*>& aOut)
{
    GameObject* owner = nullptr;
    // A null owner counts as a read failure.
    if (!ScriptNodeObjects::ReadObject(aNode, "Owner", owner) || owner == nullptr)
    {
        aNode.ReportError(aResult, "Couldn't read game object");
        return false;
    }
    std::string name;
    if (!aNode.ReadPinValue("Emitter Name", name))
    {
        aNode.ReportError(aResult, "Couldn't read emitter name");
        return false;
    }
    const auto* component = owner->GetComponent<ParticleSystemComponent>();
    // No component or no particle system is not an error: the list stays empty, and EditCurves
    // continues through "Output" without editing anything.
    if (component == nullptr || component->GetParticleSystem() == nullptr)
        return true;
    // Names must match exactly. Settings that are null are skipped, and several emitters sharing a
    // name are all collected; the pointers stay owned by the emitters.
    for (const auto& emitter : component->GetParticleSystem()->GetEmitters())
        if (emitter->GetSettings() != nullptr && emitter->GetSettings()->Name == name)
            aOut.push_back(emitter->GetSettings().get());
    return true;
}
} // namespace ScriptCurveEdit
