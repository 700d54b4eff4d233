/*
 * Exec node that creates an object named BurstEmitterObject at a position, attaches an emitter for
 * the named asset, outputs the object on Owner, and continues through In Progress with a Finished
 * status. Missing inputs or no current scene report an error before anything is created.
 */
#include "scripting/nodes/SGNode_SpawnVFX.h"

#include <string>
#include <typeinfo>

#include "engine/Engine.h"
#include "foundation/Vector.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/nodes/ScriptNodeEmitters.h"

SGNode_SpawnVFX::SGNode_SpawnVFX()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Position", typeid(CommonUtilities::Vector3<float>), PinDirection::Input);
    CreateDataPin("VFX Name", typeid(std::string), PinDirection::Input);
    CreateDataPin("Owner", typeid(GameObject*), PinDirection::Output);
    CreateExecPin("In Progress", PinDirection::Output);
    CreateExecPin("Done", PinDirection::Output);
}

void SGNode_SpawnVFX::Evaluate(NodeResult& aResult)
{
    std::string name;
    if (!ReadPinValue("VFX Name", name))
        return ReportError(aResult, "Unable to read VFX name");
    CommonUtilities::Vector3<float> position;
    if (!ReadPinValue("Position", position))
        return ReportError(aResult, "Spawn VFX unable to read Position");
    // The object goes into the scene being processed, which outside a scene update is none.
    const Engine* engine = Engine::Get();
    // Each link is checked in turn (engine, scene manager, current scene, object manager), so a
    // null at any step ends in the single no-scene error.
    SceneManager* scenes = engine != nullptr ? engine->GetSceneManager() : nullptr;
    Scene* scene = scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
    GameObjectManager* manager = scene != nullptr ? scene->GetGameObjectManager() : nullptr;
    if (manager == nullptr)
        return ReportError(aResult, "Spawn VFX found no scene!");
    // The position is applied to the new object before the emitter is added.
    GameObject* object = manager->CreateGameObject("BurstEmitterObject");
    object->GetTransform().SetPosition(position);
    ScriptNodeEmitters::AddEmitter(*object, name);
    // By this point the object and its emitter already exist, whether or not writing Owner
    // succeeds.
    if (!WritePinValue("Owner", object))
        return ReportError(aResult, "Failed to set Game Object");
    // "Done" is never taken: the node leaves the object to the graph.
    ContinueThrough(aResult, "In Progress", NodeResult::Status::Finished);
}
