/*
 * Evaluates a node that reads an object and a target state, asks that object's
 * BaseControllerComponent to take the state, and writes back whatever state the controller ends up
 * in. A missing object, state or controller ends the evaluation with an error before anything is
 * changed.
 */
#include "gameplay/nodes/SGNode_ChangeEntityState.h"

#include <typeinfo>

#include "foundation/EntityStateType.h"
#include "gameplay/BaseControllerComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_ChangeEntityState::SGNode_ChangeEntityState()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Player/Enemy", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("New State", typeid(EntityStateType), PinDirection::Input);
    CreateDataPin("Current State", typeid(EntityStateType), PinDirection::Output);
}

void SGNode_ChangeEntityState::Evaluate(NodeResult& aResult)
{
    GameObject* entity = nullptr;
    // A successful read that yields null counts as a failure too.
    if (!ScriptNodeObjects::ReadObject(*this, "Player/Enemy", entity) || entity == nullptr)
        return ReportError(aResult, "Couldn't retrieve game object");
    EntityStateType state = EntityStateType::EMPTY;
    if (!ReadPinValue("New State", state))
        return ReportError(aResult, "Couldn't read new entity state");
    auto* controller = entity->GetComponent<BaseControllerComponent>();
    // A missing controller reports the same message as a missing object.
    if (controller == nullptr)
        return ReportError(aResult, "Couldn't retrieve game object");
    // The controller's own rules may refuse; the output shows the state it is in.
    controller->SetState(state);
    // The output is written only after the request, so a refused change shows the old state.
    WritePinValue("Current State", controller->GetCurrentState());
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
