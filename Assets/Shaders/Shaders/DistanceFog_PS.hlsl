// Distance fog over the HDR copy t0 by the depth buffer t1: the fog colour mixed in by
// x · saturate((distance / far − y) / (1 − y))^z, so the levels' (1, 0, 1) fogs linearly from
// none at the camera to full at the far plane. The sky (depth 1) lies at the far plane: it is
// fogged as the farthest scenery at the horizon and clears toward the zenith, so its gradient shows.
#include "../HLSLI/Depth.hlsli"
#include "../Buffers/DistanceFogBuffer.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"

Texture2D SceneTexture : register(t0);
Texture2D DepthTexture : register(t1);

float4 main(FullScreenToPixel input) : SV_Target
{
    const float4 color = SceneTexture.Sample(PointClamp, input.UV);
    const float depth = DepthTexture.Sample(PointClamp, input.UV).r;
    const float distance = LinearDepth(depth, FB_NearPlane, FB_FarPlane);
    const float start = min(saturate(DF_Start), 0.9999f);
    const float along = saturate((distance / max(FB_FarPlane, 0.0001f) - start) / (1.0f - start));
    float fog = saturate(DF_MaxFog) * pow(along, max(DF_Falloff, 0.0001f));
    if (depth >= 1.0f)
    {
        // The pixel's view ray in the world (row vectors: the view's rotation transposed).
        const float2 clip = float2(input.UV.x * 2.0f - 1.0f, 1.0f - input.UV.y * 2.0f);
        const float3 ray = float3(clip.x / max(FB_Projection._11, 0.0001f), clip.y / max(FB_Projection._22, 0.0001f), 1.0f);
        const float3 world = mul((float3x3)FB_View, ray);
        const float length = max(sqrt(dot(world, world)), 0.0001f);
        fog *= 1.0f - smoothstep(0.0f, 0.5f, world.y / length);
    }
    return float4(lerp(color.rgb, DF_Color, fog), color.a);
}
