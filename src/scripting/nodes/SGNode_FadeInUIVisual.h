#pragma once
// "SGNode_FadeInUIVisual": fades a visual of the owner's scene's interface in.

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_FadeInUIVisual : public ScriptGraphNode
{
public:
    SGNode_FadeInUIVisual();
    static constexpr ScriptNamePin NamePins[] = {{"Visual", ScriptNameKind::UIVisual}};

    std::string_view GetDisplayName() const override { return "Fade in UI visual"; }
    std::string_view GetCategory() const override { return "UI"; }
    void Evaluate(NodeResult& aResult) override;
};
