#pragma once
// The game's own script types and node classes, added to the schema once at start-up after the
// schema's own registration: first the enumerations (the node classes' pins use them), then the
// node classes.

class ScriptGraphSchema;

// "WaypointType", "EntityStateType", "FocusType" (4 bytes) and "EasingType" (1 byte); the graph
// writer learns their value names.
void RegisterGameEnumPinTypes(ScriptGraphSchema& aSchema);
// The gameplay and camera-sequence node classes, under their class names.
void RegisterGameScriptGraphNodes(ScriptGraphSchema& aSchema);
