// The full-screen quad of every post pass: a four-vertex strip made from the vertex index alone,
// uv (0, 0) at the target's top-left. It lies on the far plane (depth 1): passes without a depth
// buffer ignore that, and the light passes test it against the scene's depth to skip the sky.
#include "../HLSLI/FullScreen.hlsli"

FullScreenToPixel main(uint vertexId : SV_VertexID)
{
    const float2 uv = float2((vertexId & 1) != 0 ? 1.0f : 0.0f, (vertexId & 2) != 0 ? 1.0f : 0.0f);
    FullScreenToPixel output;
    output.Position = float4(uv.x * 2.0f - 1.0f, 1.0f - uv.y * 2.0f, 1.0f, 1.0f);
    output.UV = uv;
    return output;
}
