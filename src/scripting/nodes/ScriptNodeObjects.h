#pragma once
// Objects as the nodes see them. A "GameObject*" or "Transform*" held in a pin or a variable is a
// plain address that may outlive its object, so it is used only while it is an object of the
// graph owner's scene (one destroyed this frame still counts); otherwise it reads as null.

#include "scene/GameObject.h"

#include <string_view>

class GameObjectManager;
class ScriptGraphNode;
class Transform;

namespace ScriptNodeObjects
{
// The owner of the node's graph, or null.
GameObject* Owner(const ScriptGraphNode& aNode);
// The owner's object manager, or null.
GameObjectManager* OwnerManager(const ScriptGraphNode& aNode);
// aObject when it is an object of the owner's manager, else null.
GameObject* Live(const ScriptGraphNode& aNode, GameObject* aObject);
// False when the pin cannot be read as "GameObject*"; aOut is null unless the object is live.
bool ReadObject(ScriptGraphNode& aNode, std::string_view aPin, GameObject*& aOut);
// The same for a "Transform*" pin.
bool ReadTransform(ScriptGraphNode& aNode, std::string_view aPin, Transform*& aOut);
// The component T of the live object in a "GameObject*" pin, or null; then anObject tells why:
// null when the pin holds no live object, else the object without a T.
template <class T>
T* ReadComponent(ScriptGraphNode& aNode, std::string_view aPin, GameObject*& anObject)
{
    anObject = nullptr;
    if (!ReadObject(aNode, aPin, anObject) || anObject == nullptr)
    {
        anObject = nullptr;
        return nullptr;
    }
    return anObject->GetComponent<T>();
}
} // namespace ScriptNodeObjects
