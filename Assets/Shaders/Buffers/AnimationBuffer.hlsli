#pragma once
// "Animation Buffer", slot 2: 128 skinning matrices (inverse bind × global), 8192 bytes.
#pragma pack_matrix(row_major)

#define MAX_ANIMATION_JOINTS 128

cbuffer AnimationBuffer : register(b2)
{
    float4x4 AB_Joints[MAX_ANIMATION_JOINTS];
};
