#pragma once
// "SGNode_FadeOutUIVisual": fades a visual of the owner's scene's interface out.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_FadeOutUIVisual : public ScriptGraphNode
{
public:
    SGNode_FadeOutUIVisual();
    static constexpr ScriptNamePin NamePins[] = {{"Visual", ScriptNameKind::UIVisual}};

    std::string_view GetDisplayName() const override { return "Fade out UI visual"; }
    std::string_view GetCategory() const override { return "UI"; }
    void Evaluate(NodeResult& aResult) override;
};
