#pragma once
// The instance the see-through pass draws again over the picture: the player's skinned mesh.

struct FrameRenderLists;
class AnimatedMeshInstance;

// The first animated instance of the frame whose model name contains "SK_Player"; instances
// without a model are passed over. Null when there is none (a menu scene), and the see-through
// pass is then not run.
const AnimatedMeshInstance* FindPlayerInstance(const FrameRenderLists& someLists);
