#pragma once
// "SGNode_StartSeqToPos": starts a generated camera move from one object to another.

#include "gameplay/nodes/GameScriptCamera.h"
#include "scripting/ScriptGraphNode.h"

class SGNode_StartSeqToPos : public ScriptGraphNode
{
public:
    SGNode_StartSeqToPos();

    std::string_view GetDisplayName() const override { return "Start Sequence Towards Position"; }
    std::string_view GetCategory() const override { return GameScriptCameraCategory(); }
    void Evaluate(NodeResult& aResult) override;
};
