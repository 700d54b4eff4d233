/*
 * Outputs the owner's rotation through the shared rotation helper, which creates the pins and
 * writes them. No finished result is made in this file; aResult is handed to WriteRotation, which
 * completes it on the success path.
 */
#include "scripting/nodes/SGNode_GetOwnerRotation.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"
#include "scripting/nodes/ScriptNodeRotation.h"

SGNode_GetOwnerRotation::SGNode_GetOwnerRotation()
{
    ScriptNodeRotation::CreateRotationPins(*this);
}

void SGNode_GetOwnerRotation::Evaluate(NodeResult& aResult)
{
    GameObject* owner = ScriptNodeObjects::Owner(*this);
    if (owner == nullptr)
        return ReportError(aResult, "Unable to access valid owner object!");
    ScriptNodeRotation::WriteRotation(*this, *owner, aResult);
}
