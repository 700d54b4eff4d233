#pragma once
// "GetStringListSize" (Get String List Size): the size and last index of "String list".

#include <string>

#include "scripting/nodes/ScriptListSizeReader.h"

class SGNode_GetStringListSize : public ScriptListSizeReader<std::string>
{
public:
    SGNode_GetStringListSize() : ScriptListSizeReader("Get String List Size", "String list") {}
};
