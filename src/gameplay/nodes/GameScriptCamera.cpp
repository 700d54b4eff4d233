/*
 * Gives the camera nodes their shared category and finds the camera by its tag through the node
 * owner's object manager, or returns null when there is no manager.
 */
#include "gameplay/nodes/GameScriptCamera.h"

#include "gameplay/OneObjectTags.h"
#include "scene/GameObjectManager.h"
#include "scripting/nodes/ScriptNodeObjects.h"

std::string_view GameScriptCameraCategory()
{
    return "Camera";
}

GameObject* FindGameScriptCamera(const ScriptGraphNode& aNode)
{
    GameObjectManager* manager = ScriptNodeObjects::OwnerManager(aNode);
    return manager != nullptr ? manager->FindGameObjectWithTag(OneObjectTags::Camera) : nullptr;
}
