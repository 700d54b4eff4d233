#pragma once
// "Frame Buffer", slot 0: the camera (or a light while its shadow map is drawn), 176 bytes.
// Row-major matrices, row vectors: mul(point, matrix).
#pragma pack_matrix(row_major)

cbuffer FrameBuffer : register(b0)
{
    float4x4 FB_View;
    float4x4 FB_Projection;
    float3 FB_CameraPosition;
    float FB_Unused0;
    float FB_NearPlane;
    float FB_FarPlane;
    float FB_TotalTime; // seconds
    float FB_DeltaTime; // seconds
    int2 FB_ClientResolution; // pixels
    int2 FB_BackBufferResolution; // pixels
};
