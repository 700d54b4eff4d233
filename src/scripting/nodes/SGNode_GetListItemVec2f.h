#pragma once
// "GetListItemVec2f" (Get Vec2f from list): the element of "Vec2f List" at "Index".

#include "foundation/Vector.h"
#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemVec2f : public ScriptListItemReader<CommonUtilities::Vector2<float>>
{
public:
    SGNode_GetListItemVec2f()
        : ScriptListItemReader({"Get Vec2f from list", "Vec2f List", "Unable to access valid list of Vector2f!",
                                "Invalid index for list of Vector2f!", "Unable to retrieve Vector2f from list!"})
    {
    }
};
