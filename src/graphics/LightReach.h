#pragma once
// How deep into the picture a batch's point or spot lights reach. Each adds nothing at a surface
// as far from it as its range or farther, so a light draw whose full-screen quad lies at this depth
// and passes only where the scene is nearer (read-only, greater) leaves out only pixels it would
// not have changed: the sky and everything behind the farthest light's sphere.

#include "foundation/Matrix4x4.h"
#include "graphics/LightInstance.h"

class LightBatch;

// The window depth (0 at the near plane, 1 at the far plane) of the farthest point any light of
// aType in the batch reaches, with a margin of a hundredth of the distance so that the depth
// buffer's rounding never leaves out a lit pixel; 1 when one reaches the far plane or beyond.
// aView is the camera's view matrix, aProjection its projection (row vectors, clip w = view z).
float GetLightReachDepth(const LightBatch& aBatch, LightType aType, const CommonUtilities::Matrix4x4<float>& aView,
                         const CommonUtilities::Matrix4x4<float>& aProjection);
