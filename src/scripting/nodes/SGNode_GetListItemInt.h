#pragma once
// "GetListItemInt" (Get Int from list): the element of "Int List" at "Index".

#include <cstdint>

#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemInt : public ScriptListItemReader<std::int32_t>
{
public:
    SGNode_GetListItemInt()
        : ScriptListItemReader({"Get Int from list", "Int List", "Unable to access valid list of ints!",
                                "Invalid index for list of ints!", "Unable to retrieve int from list!"})
    {
    }
};
