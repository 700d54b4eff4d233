#pragma once
// The rotation getters' common outputs: "Rotation" and its three angles.

class GameObject;
class ScriptGraphNode;
struct NodeResult;

namespace ScriptNodeRotation
{
// Writes the object's world rotation as Euler angles (radians) to "Rotation", then x, y and z
// to "Forward", "Up" and "Right" (those three unreported); ends the result.
void WriteRotation(ScriptGraphNode& aNode, const GameObject& aObject, NodeResult& aResult);
// Creates the four output pins in their order.
void CreateRotationPins(ScriptGraphNode& aNode);
} // namespace ScriptNodeRotation
