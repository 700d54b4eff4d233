// Debug view "Directional Shadows". Only the GBuffer is bound when the debug views draw (no
// light buffer, no shadow map), so the true shadows cannot be shown here. What the GBuffer can
// honestly show is the unshadowed sun term: the Lambert factor of the normal-mapped normal under
// light straight from above, times the material's own occlusion; empty pixels stay black.
#include "../HLSLI/DebugView.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    const int3 pixel = PixelOf(input);
    if (GBuffer_WorldPosition.Load(pixel).w <= 0.0f)
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    const float3 normal = GBuffer_PixelNormal.Load(pixel).xyz;
    return Gray(saturate(dot(normal, float3(0.0f, 1.0f, 0.0f))) * GBuffer_Material.Load(pixel).r);
}
