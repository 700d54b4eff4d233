#pragma once
// What the three camera-sequence nodes share: their category and the scene's camera.

#include <string_view>

class GameObject;
class ScriptGraphNode;

// One category for all three camera nodes.
std::string_view GameScriptCameraCategory();

// The first object tagged "Camera" in the scene of the node's graph owner, or null.
GameObject* FindGameScriptCamera(const ScriptGraphNode& aNode);
