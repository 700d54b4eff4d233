#pragma once
// "GetIntListSize" (Get Int List Size): the size and last index of "Int list".

#include <cstdint>

#include "scripting/nodes/ScriptListSizeReader.h"

class SGNode_GetIntListSize : public ScriptListSizeReader<std::int32_t>
{
public:
    SGNode_GetIntListSize() : ScriptListSizeReader("Get Int List Size", "Int list") {}
};
