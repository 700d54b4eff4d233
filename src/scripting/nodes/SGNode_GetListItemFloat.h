#pragma once
// "GetListItemFloat" (Get Float from list): the element of "Float List" at "Index".

#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemFloat : public ScriptListItemReader<float>
{
public:
    SGNode_GetListItemFloat()
        : ScriptListItemReader({"Get Float from list", "Float List", "Unable to access valid list of floats!",
                                "Invalid index for list of floats!", "Unable to retrieve float from list!"})
    {
    }
};
