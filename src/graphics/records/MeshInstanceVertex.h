#pragma once
// One instance of an instanced mesh draw: its world matrix, the four "INSTANCEXF" rows of
// MeshVertexLayout's slot 1.

#include "foundation/Matrix4x4.h"

struct MeshInstanceVertex
{
    CommonUtilities::Matrix4x4<float> myTransform;
};

static_assert(sizeof(MeshInstanceVertex) == 64, "MeshInstanceVertex must match the 64-byte instance rows.");
