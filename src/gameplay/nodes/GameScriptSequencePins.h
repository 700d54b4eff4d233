#pragma once
// The pins and the reads that Queue and Start Camera Sequence share.

#include <string>

#include "scripting/ScriptNamePins.h"

class GameObject;
class ScriptGraphNode;
struct NodeResult;

struct GameScriptSequenceRequest
{
    bool myLocalSpace = false;
    bool myUseLookAt = false;
    GameObject* myReference = nullptr;
    GameObject* myLookAt = nullptr;
};

// What the shared pins name: a camera sequence asset.
inline constexpr ScriptNamePin SequenceNamePins[] = {{"Sequence name", ScriptNameKind::CameraSequence}};

// "Input", "Output", "Sequence name", "Local space", "Use look-at", "Reference transform",
// "Look-at transform": exec pins with flag 1, data pins with flag 0.
void CreateSequencePins(ScriptGraphNode& aNode);
// "Local space" and "Use look-at"; false with the error reported.
bool ReadSequenceSpace(ScriptGraphNode& aNode, NodeResult& aResult, GameScriptSequenceRequest& aRequest);
// The two transforms, each read only when its flag asks for it; false with the error reported.
bool ReadSequenceObjects(ScriptGraphNode& aNode, NodeResult& aResult, GameScriptSequenceRequest& aRequest);
