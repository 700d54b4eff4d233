/*
 * A script-graph node that reads a GameObject from its "MovingPlatform" pin and calls
 * ResetTransform on that object's ResetComponent, then fires "Output" with a Finished status.
 */
#include "gameplay/nodes/SGNode_ResetMovingPlatform.h"

#include <typeinfo>

#include "gameplay/player/ResetComponent.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_ResetMovingPlatform::SGNode_ResetMovingPlatform()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("MovingPlatform", typeid(GameObject*), PinDirection::Input);
}

void SGNode_ResetMovingPlatform::Evaluate(NodeResult& aResult)
{
    GameObject* platform = nullptr;
    // A failed read and a null object are reported as two separate errors here.
    if (!ScriptNodeObjects::ReadObject(*this, "MovingPlatform", platform))
        return ReportError(aResult, "Unable to access object!");
    if (platform == nullptr)
        return ReportError(aResult, "MovingPlatform was nullptr!");
    auto* reset = platform->GetComponent<ResetComponent>();
    if (reset == nullptr)
        return ReportError(aResult, "MovingPlatforms was not resettable!");
    reset->ResetTransform();
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
