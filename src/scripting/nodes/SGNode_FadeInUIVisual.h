#pragma once
// "SGNode_FadeInUIVisual": fades a visual of the owner's scene's interface in.

#include "scripting/ScriptGraphNode.h"

class SGNode_FadeInUIVisual : public ScriptGraphNode
{
public:
    SGNode_FadeInUIVisual();

    std::string_view GetDisplayName() const override { return "Fade in UI visual"; }
    std::string_view GetCategory() const override { return "UI"; }
    void Evaluate(NodeResult& aResult) override;
};
