#pragma once
// "GetListItemBool" (Get Bool from list): the element of "Bool List" at "Index".

#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemBool : public ScriptListItemReader<char, bool>
{
public:
    SGNode_GetListItemBool()
        : ScriptListItemReader({"Get Bool from list", "Bool List",
                                "Unable to access valid list of bools (chars for safety)!",
                                "Invalid index for list of bools!", "Unable to retrieve bool from list!"})
    {
    }
};
