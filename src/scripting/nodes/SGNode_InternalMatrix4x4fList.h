#pragma once
// "SGNode_InternalMatrix4x4fList" (Internal Matrix4x4f List): builds a list of its elements step by step.

#include "foundation/Matrix4x4.h"
#include "scripting/nodes/ScriptListBuilder.h"

class SGNode_InternalMatrix4x4fList : public ScriptListBuilder<CommonUtilities::Matrix4x4<float>>
{
public:
    SGNode_InternalMatrix4x4fList()
        : ScriptListBuilder("Internal Matrix4x4f List", "Unable to find Matrix4x4f to add!",
                            "Unable to set output Matrix4x4f list!")
    {
    }
};
