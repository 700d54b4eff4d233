/*
 * Declares the camera-sequence node; its name pins are the shared SequenceNamePins, and it takes
 * its category from GameScriptCameraCategory, as the move-towards node does.
 */
#pragma once
// "SGNode_StartCameraSequence": starts a camera-sequence asset on the scene's game camera.

#include "gameplay/nodes/GameScriptCamera.h"
#include "gameplay/nodes/GameScriptSequencePins.h"
#include "scripting/ScriptGraphNode.h"

class SGNode_StartCameraSequence : public ScriptGraphNode
{
public:
    SGNode_StartCameraSequence();
    static constexpr std::span<const ScriptNamePin> NamePins = SequenceNamePins;

    std::string_view GetDisplayName() const override { return "Start Camera Sequence"; }
    std::string_view GetCategory() const override { return GameScriptCameraCategory(); }
    void Evaluate(NodeResult& aResult) override;
};
