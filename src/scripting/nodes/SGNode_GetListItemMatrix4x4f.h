#pragma once
// "GetListItemMatrix4x4f" (Get Matrix4x4f from list): the element of "Matrix4x4f List" at "Index".

#include "foundation/Matrix4x4.h"
#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemMatrix4x4f : public ScriptListItemReader<CommonUtilities::Matrix4x4<float>>
{
public:
    SGNode_GetListItemMatrix4x4f()
        : ScriptListItemReader({"Get Matrix4x4f from list", "Matrix4x4f List",
                                "Unable to access valid list of Matrix4x4f!", "Invalid index for list of Matrix4x4f!",
                                "Unable to retrieve Matrix4x4f from list!"})
    {
    }
};
