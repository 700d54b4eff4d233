// Debug lines: each line vertex to clip space through b0's camera, passing its colour and width.
#include "../Buffers/FrameBuffer.hlsli"

struct LineVertexInput
{
    float4 Position : POSITION;
    float4 Color : COLOR;
    float Width : WIDTH;
};

struct LineVertex
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 Color : COLOR;
    [[vk::location(1)]] float Width : WIDTH;
};

LineVertex main(LineVertexInput input)
{
    LineVertex output;
    output.Position = mul(mul(float4(input.Position.xyz, 1.0f), FB_View), FB_Projection);
    output.Color = input.Color;
    output.Width = input.Width;
    return output;
}
