#pragma once
// "GetMatrix4x4fListSize" (Get Matrix4x4f List Size): the size and last index of "Matrix4x4f list".

#include "foundation/Matrix4x4.h"
#include "scripting/nodes/ScriptListSizeReader.h"

class SGNode_GetMatrix4x4fListSize : public ScriptListSizeReader<CommonUtilities::Matrix4x4<float>>
{
public:
    SGNode_GetMatrix4x4fListSize() : ScriptListSizeReader("Get Matrix4x4f List Size", "Matrix4x4f list") {}
};
