/*
 * Implements a flow node that reads an owner object and an emitter asset name, adds that emitter
 * to the owner through ScriptNodeEmitters, then continues through "Output".
 */
#include "scripting/nodes/SGNode_AddVFXToObject.h"

#include <string>
#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeEmitters.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_AddVFXToObject::SGNode_AddVFXToObject()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Owner", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("VFX Name", typeid(std::string), PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
}

void SGNode_AddVFXToObject::Evaluate(NodeResult& aResult)
{
    GameObject* owner = nullptr;
    // Both inputs are read before anything is added, so a failed read adds nothing.
    if (!ScriptNodeObjects::ReadObject(*this, "Owner", owner))
        return ReportError(aResult, "Unable to find game object");
    std::string name;
    if (!ReadPinValue("VFX Name", name))
        return ReportError(aResult, "Unable to read emitter name");
    // A readable but null owner is skipped rather than reported, so the flow still continues
    // through "Output".
    if (owner != nullptr)
        ScriptNodeEmitters::AddEmitter(*owner, name);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
