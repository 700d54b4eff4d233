/*
 * Resolves the objects and transforms that node pins hold. It goes from a node to its graph's
 * owner and that owner's manager, and passes an address on only while that manager contains it.
 */
#include "scripting/nodes/ScriptNodeObjects.h"

#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"

namespace ScriptNodeObjects
{
GameObject* Owner(const ScriptGraphNode& aNode)
{
    // Null when the node has no graph, and every helper below then treats all objects as not live.
    return aNode.GetGraph() != nullptr ? aNode.GetGraph()->GetOwner() : nullptr;
}

GameObjectManager* OwnerManager(const ScriptGraphNode& aNode)
{
    GameObject* owner = Owner(aNode);
    return owner != nullptr ? owner->GetManager() : nullptr;
}

GameObject* Live(const ScriptGraphNode& aNode, GameObject* aObject)
{
    if (aObject == nullptr)
        return nullptr;
    GameObjectManager* manager = OwnerManager(aNode);
    return manager != nullptr && manager->Contains(aObject) ? aObject : nullptr;
}

bool ReadObject(ScriptGraphNode& aNode, std::string_view aPin, GameObject*& aOut)
{
    GameObject* object = nullptr;
    // A failed read leaves aOut untouched. A successful one always overwrites it, with null when
    // the object is not live.
    if (!aNode.ReadPinValue(aPin, object))
        return false;
    aOut = Live(aNode, object);
    return true;
}

bool ReadTransform(ScriptGraphNode& aNode, std::string_view aPin, Transform*& aOut)
{
    Transform* transform = nullptr;
    if (!aNode.ReadPinValue(aPin, transform))
        return false;
    // A transform is its object's first member: the same address.
    GameObject* object = Live(aNode, reinterpret_cast<GameObject*>(transform));
    // Hands back the checked object's own transform rather than the raw pin address.
    aOut = object != nullptr ? &object->GetTransform() : nullptr;
    return true;
}
} // namespace ScriptNodeObjects
