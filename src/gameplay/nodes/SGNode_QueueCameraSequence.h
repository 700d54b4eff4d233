#pragma once
// "SGNode_QueueCameraSequence": queues a named sequence on the scene camera's sequencer.

#include "gameplay/nodes/GameScriptCamera.h"
#include "scripting/ScriptGraphNode.h"

class SGNode_QueueCameraSequence : public ScriptGraphNode
{
public:
    SGNode_QueueCameraSequence();

    std::string_view GetDisplayName() const override { return "Queue Camera Sequence"; }
    std::string_view GetCategory() const override { return GameScriptCameraCategory(); }
    void Evaluate(NodeResult& aResult) override;
};
