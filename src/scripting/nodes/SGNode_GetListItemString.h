#pragma once
// "GetListItemString" (Get String from list): the element of "String List" at "Index".

#include <string>

#include "scripting/nodes/ScriptListItemReader.h"

class SGNode_GetListItemString : public ScriptListItemReader<std::string>
{
public:
    SGNode_GetListItemString()
        : ScriptListItemReader({"Get String from list", "String List", "Unable to access valid list of strings!",
                                "Invalid index for list of strings!", "Unable to retrieve string from list!"})
    {
    }
};
