// A text widget's glyph mesh: pixel positions through b1's widget × pixel-to-device matrix
// straight to the screen (no instance stream, no camera).
#include "../Buffers/ObjectBuffer.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

struct GlyphVertexInput
{
    float4 Position : POSITION; // pixels
    float4 VertexColor : COLOR;
    float2 UV0 : TEXCOORD0;
};

VertexToPixel main(GlyphVertexInput input)
{
    VertexToPixel output;
    output.Position = mul(float4(input.Position.xyz, 1.0f), OB_World);
    output.WorldPosition = float4(input.Position.xyz, 1.0f);
    output.VertexColor = input.VertexColor;
    output.UV0 = input.UV0;
    output.UV1 = float2(0.0f, 0.0f);
    output.Normal = float3(0.0f, 0.0f, -1.0f);
    output.Tangent = float3(1.0f, 0.0f, 0.0f);
    return output;
}
