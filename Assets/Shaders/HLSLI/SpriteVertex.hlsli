#pragma once
// One sprite as its single vertex (the 60-byte sprite input layout) and the quad it becomes.
// Position is the pivot's place in normalised device coordinates (y up); size is the quad's
// extent as a fraction of the screen (1 fills it); the pivot is the point of the quad, from
// (0, 0) at its bottom-left to (1, 1) at its top-right, that sits at the position; rotation is
// in radians, counter-clockwise on screen, about the pivot; the texture rectangle runs from its
// minimum at the quad's top-left to its maximum at the bottom-right.

struct SpriteVertex
{
    [[vk::location(0)]] float2 Position : POSITION;
    [[vk::location(1)]] float2 Size : SIZE;
    [[vk::location(2)]] float Rotation : ROTATION;
    [[vk::location(3)]] float2 Pivot : PIVOT;
    [[vk::location(4)]] float2 TextureMin : TEXTURERECT0;
    [[vk::location(5)]] float2 TextureMax : TEXTURERECT1;
    [[vk::location(6)]] float4 Tint : SPRITETINT;
};

struct SpritePixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float2 UV : TEXCOORD0;
    [[vk::location(1)]] float4 Tint : SPRITETINT;
};
