#pragma once
// Bounding spheres of drawn items and their test against the camera frustum.

#include "foundation/Matrix4x4.h"
#include "graphics/FrustumPlanes.h"
#include "graphics/Model.h"

// The model's sphere placed by a world matrix. The radius grows by the largest length of the
// first three rows (all four components), so a scale on one axis alone still covers the mesh.
BoundingSphere GetWorldBoundingSphere(const BoundingSphere& aModelSphere, const CommonUtilities::Matrix4x4<float>& aWorld);

// False as soon as the sphere lies wholly outside one plane; a sphere touching a plane from
// outside (signed distance exactly −radius) counts as visible.
bool IsSphereInFrustum(const FrustumPlanes& somePlanes, const CommonUtilities::Vector3<float>& aCenter, float aRadius);
