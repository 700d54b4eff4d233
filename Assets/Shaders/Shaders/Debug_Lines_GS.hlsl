// Each debug line becomes a screen-space quad as many pixels wide as its first vertex's "WIDTH"
// (at least one), measured on b0's back-buffer size. Lines crossing the near plane are clipped
// to it first, so the quad is never turned inside out.
#include "../Buffers/FrameBuffer.hlsli"

struct LineVertex
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 Color : COLOR;
    [[vk::location(1)]] float Width : WIDTH;
};

struct LinePixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 Color : COLOR;
};

static const float NEAR_W = 0.0001f;

[maxvertexcount(4)]
void main(line LineVertex input[2], inout TriangleStream<LinePixel> output)
{
    float4 start = input[0].Position;
    float4 end = input[1].Position;
    if (start.w < NEAR_W && end.w < NEAR_W)
        return;
    if (start.w < NEAR_W)
        start = lerp(start, end, (NEAR_W - start.w) / (end.w - start.w));
    else if (end.w < NEAR_W)
        end = lerp(end, start, (NEAR_W - end.w) / (start.w - end.w));

    const float2 screen = float2(max(FB_BackBufferResolution, int2(1, 1)));
    const float2 startPixels = start.xy / start.w * screen * 0.5f;
    const float2 endPixels = end.xy / end.w * screen * 0.5f;
    float2 along = endPixels - startPixels;
    along = dot(along, along) > 1e-8f ? normalize(along) : float2(1.0f, 0.0f);
    const float halfWidth = max(input[0].Width, 1.0f) * 0.5f;
    // Half the width in pixels as an NDC offset, scaled back by w to clip space; turned so that
    // the strip winds clockwise on screen (front-facing) whatever the line's direction.
    const float2 side = float2(along.y, -along.x) * halfWidth / (screen * 0.5f);

    LinePixel vertex;
    vertex.Color = input[0].Color;
    vertex.Position = float4(start.xy + side * start.w, start.zw);
    output.Append(vertex);
    vertex.Position = float4(start.xy - side * start.w, start.zw);
    output.Append(vertex);
    vertex.Color = input[1].Color;
    vertex.Position = float4(end.xy + side * end.w, end.zw);
    output.Append(vertex);
    vertex.Position = float4(end.xy - side * end.w, end.zw);
    output.Append(vertex);
}
