#pragma once
// "PostProcess Buffer", slot 6, 288 bytes: the ambient-occlusion kernel (xyz, w = 0) and the
// camera projection × clip-to-texture matrix.
#pragma pack_matrix(row_major)

#define SSAO_KERNEL_SIZE 14

cbuffer PostProcessBuffer : register(b6)
{
    float4 PP_Kernel[SSAO_KERNEL_SIZE];
    float4x4 PP_TextureProjection;
};
