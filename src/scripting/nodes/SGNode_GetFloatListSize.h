#pragma once
// "GetFloatListSize" (Get Float List Size): the size and last index of "Float list".

#include "scripting/nodes/ScriptListSizeReader.h"

class SGNode_GetFloatListSize : public ScriptListSizeReader<float>
{
public:
    SGNode_GetFloatListSize() : ScriptListSizeReader("Get Float List Size", "Float list") {}
};
