#pragma once
// "GetListItemVec3f" (Get Vec3f from list): the element of "Vec3f List" at "Index".

#include "foundation/Vector.h"
#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemVec3f : public ScriptListItemReader<CommonUtilities::Vector3<float>>
{
public:
    SGNode_GetListItemVec3f()
        : ScriptListItemReader({"Get Vec3f from list", "Vec3f List", "Unable to access valid list of Vector3f!",
                                "Invalid index for list of Vector3f!", "Unable to retrieve Vector3f from list!"})
    {
    }
};
