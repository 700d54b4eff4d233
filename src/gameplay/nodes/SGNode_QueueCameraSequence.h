/*
 * Declares the node that queues a camera sequence, sharing pins, category and camera lookup with
 * the other camera nodes.
 */
#pragma once
// "SGNode_QueueCameraSequence": queues a named sequence on the scene camera's sequencer.

#include "gameplay/nodes/GameScriptCamera.h"
#include "gameplay/nodes/GameScriptSequencePins.h"
#include "scripting/ScriptGraphNode.h"

class SGNode_QueueCameraSequence : public ScriptGraphNode
{
public:
    SGNode_QueueCameraSequence();
    // A view of the shared table, so both sequence nodes declare the same name pin.
    static constexpr std::span<const ScriptNamePin> NamePins = SequenceNamePins;

    std::string_view GetDisplayName() const override { return "Queue Camera Sequence"; }
    std::string_view GetCategory() const override { return GameScriptCameraCategory(); }
    void Evaluate(NodeResult& aResult) override;
};
