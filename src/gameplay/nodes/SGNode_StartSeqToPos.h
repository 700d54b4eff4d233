#pragma once
// "SGNode_StartSeqToPos": starts a generated camera move from one object to another.

#include "gameplay/nodes/GameScriptCamera.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class SGNode_StartSeqToPos : public ScriptGraphNode
{
public:
    SGNode_StartSeqToPos();
    // The tag only for a move that looks at an object.
    static constexpr ScriptNamePin NamePins[] = {{"Look-At Object Tag", ScriptNameKind::ObjectTag, "Focus", "LookAt"},
                                                 {"Focus", ScriptNameKind::Plain},
                                                 {"Easing", ScriptNameKind::Plain}};

    std::string_view GetDisplayName() const override { return "Start Sequence Towards Position"; }
    std::string_view GetCategory() const override { return GameScriptCameraCategory(); }
    void Evaluate(NodeResult& aResult) override;
};
