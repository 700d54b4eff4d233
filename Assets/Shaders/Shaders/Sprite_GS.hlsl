// A sprite's vertex to its quad (see SpriteVertex.hlsli). Rotation happens in pixel-shaped space
// (NDC x scaled by b0's back-buffer aspect), so a rotated square stays square.
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/SpriteVertex.hlsli"

[maxvertexcount(4)]
void main(point SpriteVertex input[1], inout TriangleStream<SpritePixel> output)
{
    const SpriteVertex sprite = input[0];
    const float aspect = FB_BackBufferResolution.y > 0 ? float(FB_BackBufferResolution.x) / float(FB_BackBufferResolution.y) : 1.0f;
    const float s = sin(sprite.Rotation);
    const float c = cos(sprite.Rotation);
    // Corners in strip order: top-left, top-right, bottom-left, bottom-right (clockwise on screen).
    const float2 corners[4] = {float2(0.0f, 1.0f), float2(1.0f, 1.0f), float2(0.0f, 0.0f), float2(1.0f, 0.0f)};
    [unroll] for (uint i = 0; i < 4; ++i)
    {
        // NDC spans 2 per screen, so a size of 1 is 2 units across.
        float2 offset = (corners[i] - sprite.Pivot) * sprite.Size * 2.0f;
        offset.x *= aspect;
        offset = float2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
        offset.x /= aspect;
        SpritePixel vertex;
        vertex.Position = float4(sprite.Position + offset, 0.0f, 1.0f);
        vertex.UV = lerp(sprite.TextureMin, sprite.TextureMax, float2(corners[i].x, 1.0f - corners[i].y));
        vertex.Tint = sprite.Tint;
        output.Append(vertex);
    }
}
