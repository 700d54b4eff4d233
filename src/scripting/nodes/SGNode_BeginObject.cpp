/*
 * Implements the "BeginObject" entry node. It takes the "ObjectTag" string from the graph's
 * arguments and looks up the object with that tag through the owner's GameObjectManager. It then
 * writes the found object to "Object" and continues through "Output".
 */
#include "scripting/nodes/SGNode_BeginObject.h"

#include <string>

#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/ScriptGraph.h"

SGNode_BeginObject::SGNode_BeginObject() : ScriptGraphEventNode(true)
{
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Output);
}

void SGNode_BeginObject::Evaluate(NodeResult& aResult)
{
    const PinValue* argument = FindArgumentValue(GetArguments(), "ObjectTag");
    const std::string* tag = argument != nullptr ? argument->Get<std::string>() : nullptr;
    if (tag == nullptr)
        return ReportError(aResult, "Unable to find tag!");
    if (tag->empty())
        return ReportError(aResult, "Tag is empty!");
    // A missing graph, owner or manager leaves a null result, which is reported below as an
    // invalid object.
    GameObject* owner = GetGraph() != nullptr ? GetGraph()->GetOwner() : nullptr;
    GameObjectManager* manager = owner != nullptr ? owner->GetManager() : nullptr;
    GameObject* found = manager != nullptr ? manager->FindGameObjectWithTag(tag->c_str()) : nullptr;
    // A failed write is reported with the same message as a missing object.
    if (found == nullptr || !WritePinValue<GameObject*>("Object", found))
        return ReportError(aResult, "Unable to access valid object!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
