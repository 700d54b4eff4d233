#pragma once
// "SGNode_InternalVec3fList" (Internal Vec3f List): builds a list of its elements step by step.

#include "foundation/Vector.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalVec3fList : public ScriptListBuilder<CommonUtilities::Vector3<float>>
{
public:
    SGNode_InternalVec3fList()
        : ScriptListBuilder("Internal Vec3f List", "Unable to find Vec3f to add!", "Unable to set output Vec3f list!")
    {
    }
};
