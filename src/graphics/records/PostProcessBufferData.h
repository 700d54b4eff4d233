#pragma once
// What the "PostProcess Buffer" (constant-buffer slot 6) receives, byte for byte: the ambient-
// occlusion kernel and the matrix the SSAO pass projects view-space samples with.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

#include <array>
#include <cstddef>

struct PostProcessBufferData
{
    static constexpr std::size_t KernelSize = 14;

    std::array<CommonUtilities::Vector4<float>, KernelSize> myKernel{}; // view-space offsets, w 0
    CommonUtilities::Matrix4x4<float> myMatrix;                         // identity until a pass fills it
};

static_assert(sizeof(PostProcessBufferData) == 288, "The post-process block must be the 288-byte slot-6 buffer.");
static_assert(offsetof(PostProcessBufferData, myMatrix) == 224, "The matrix follows the 14 kernel vectors.");
