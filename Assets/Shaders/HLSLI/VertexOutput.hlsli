#pragma once
// The one vertex-to-pixel struct of every mesh shader. GL links the stages as separate programs,
// which match varyings by location only, so each member has a fixed location and any pixel shader
// that may replace a material's (the skybox, the player see-through) reads this same struct.

struct VertexToPixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 WorldPosition : WORLDPOSITION; // w = 1
    [[vk::location(1)]] float4 VertexColor : COLOR;
    [[vk::location(2)]] float2 UV0 : TEXCOORD0;
    [[vk::location(3)]] float2 UV1 : TEXCOORD1;
    [[vk::location(4)]] float3 Normal : NORMAL;   // world space, normalised
    [[vk::location(5)]] float3 Tangent : TANGENT; // world space, normalised
};
