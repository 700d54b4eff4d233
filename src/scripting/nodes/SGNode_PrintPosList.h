#pragma once
// "Print Position List": one line per position, or a note without a line feed when empty.

#include "scripting/ScriptGraphNode.h"

class SGNode_PrintPosList : public ScriptGraphNode
{
public:
    SGNode_PrintPosList();

    std::string_view GetDisplayName() const override { return "Print Position List"; }
    std::string_view GetCategory() const override { return "Logging"; }
    void Evaluate(NodeResult& aResult) override;
};
