// The full-screen quad of every post pass: a four-vertex strip made from the vertex index alone,
// uv (0, 0) at the target's top-left.
#include "../HLSLI/FullScreen.hlsli"

FullScreenToPixel main(uint vertexId : SV_VertexID)
{
    const float2 uv = float2((vertexId & 1) != 0 ? 1.0f : 0.0f, (vertexId & 2) != 0 ? 1.0f : 0.0f);
    FullScreenToPixel output;
    output.Position = float4(uv.x * 2.0f - 1.0f, 1.0f - uv.y * 2.0f, 0.0f, 1.0f);
    output.UV = uv;
    return output;
}
