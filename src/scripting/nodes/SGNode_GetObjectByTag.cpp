/*
 * Finds a game object in the owner's manager by tag and writes its pointer to the "Object" pin.
 * When "Use index" is set, the result is the first tagged object whose name ends in an underscore
 * plus the index. Otherwise the manager's single-object tag lookup is used.
 */
#include "scripting/nodes/SGNode_GetObjectByTag.h"

#include <cstdint>
#include <string>
#include <vector>

#include <typeinfo>

#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_GetObjectByTag::SGNode_GetObjectByTag()
{
    CreateDataPin("Tag", typeid(std::string), PinDirection::Input);
    CreateDataPin("Index", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Use index", typeid(bool), PinDirection::Input);
    CreateDataPin("Object", typeid(GameObject*), PinDirection::Output);
}

void SGNode_GetObjectByTag::Evaluate(NodeResult& aResult)
{
    std::string tag;
    if (!ReadPinValue("Tag", tag) || tag.empty())
        return ReportError(aResult, "Unable to find tag!");
    bool useIndex = false;
    if (!ReadPinValue("Use index", useIndex))
        return ReportError(aResult, "Unable to find index settings!");
    std::int32_t index = 0;
    // Index is read and range-checked only when "Use index" is true, so a negative or unreadable
    // Index is ignored otherwise.
    if (useIndex && (!ReadPinValue("Index", index) || index < 0))
        return ReportError(aResult, "Unable to find index!");
    GameObjectManager* manager = ScriptNodeObjects::OwnerManager(*this);
    if (manager == nullptr)
        return ReportError(aResult, "Unable to access valid object!");

    GameObject* found = nullptr;
    if (useIndex)
    {
        // Index 3 gives the suffix "_3", so "Crate_3" and "Box_0_3" match, while "Crate_13" and
        // "Crate_03" do not. The first match in the returned order wins.
        const std::string suffix = "_" + std::to_string(index);
        for (GameObject* object : manager->FindGameObjectsWithTag(tag.c_str()))
        {
            if (object->GetName().ends_with(suffix))
            {
                found = object;
                break;
            }
        }
    }
    else
    {
        found = manager->FindGameObjectWithTag(tag.c_str());
    }
    // A missing object and a failed write report the same error text.
    if (found == nullptr || !WritePinValue("Object", found))
        return ReportError(aResult, "Unable to access valid object!");
    MakeFinishedResult(aResult);
}
