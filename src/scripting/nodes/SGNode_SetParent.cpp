/*
 * Exec node that reads a child object and a parent object and re-parents the child's transform
 * under the parent's, keeping its global placement, then continues through Output. A failed read,
 * a null object or a would-be cycle each report an error and leave the hierarchy untouched.
 */
#include "scripting/nodes/SGNode_SetParent.h"

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

namespace
{
// True when aOther is aTransform or lies below it.
bool IsSelfOrAncestorOf(const Transform& aTransform, const Transform* aOther)
{
    // Walks upward from aOther through its parents. With A above B above C, testing A against C
    // visits C, B and A and returns true.
    for (const Transform* walk = aOther; walk != nullptr; walk = walk->GetParent())
        if (walk == &aTransform)
            return true;
    return false;
}
} // namespace

SGNode_SetParent::SGNode_SetParent()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Child Object", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("Parent Object", typeid(GameObject*), PinDirection::Input);
}

void SGNode_SetParent::Evaluate(NodeResult& aResult)
{
    GameObject* child = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Child Object", child))
        return ReportError(aResult, "Unable to access valid child object!");
    GameObject* parent = nullptr;
    if (!ScriptNodeObjects::ReadObject(*this, "Parent Object", parent))
        return ReportError(aResult, "Unable to access valid parent object!");
    // The null checks come after both reads, so a failed parent read is reported before a null
    // child.
    if (child == nullptr)
        return ReportError(aResult, "Unable to access valid child object!");
    // A parent that is the child or below it would close a cycle in the hierarchy.
    if (parent == nullptr || IsSelfOrAncestorOf(child->GetTransform(), &parent->GetTransform()))
        return ReportError(aResult, "Unable to access valid parent object!");
    child->GetTransform().SetParentKeepGlobal(&parent->GetTransform());
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
