#pragma once
// "GetListItemChar" (Get Char from list): the element of "Char List" at "Index".

#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemChar : public ScriptListItemReader<char>
{
public:
    SGNode_GetListItemChar()
        : ScriptListItemReader({"Get Char from list", "Char List",
                                "Unable to access valid list of chars (chars for safety)!",
                                "Invalid index for list of chars!", "Unable to retrieve char from list!"})
    {
    }
};
