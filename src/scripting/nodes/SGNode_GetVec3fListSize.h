#pragma once
// "GetVec3fListSize" (Get Vec3f List Size): the size and last index of "Vec3fList".

#include "foundation/Vector.h"
#include "scripting/nodes/ScriptListSizeReader.h"

class SGNode_GetVec3fListSize : public ScriptListSizeReader<CommonUtilities::Vector3<float>>
{
public:
    SGNode_GetVec3fListSize() : ScriptListSizeReader("Get Vec3f List Size", "Vec3fList") {}
};
