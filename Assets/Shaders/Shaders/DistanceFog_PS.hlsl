// Distance fog over the HDR copy t0 by the depth buffer t1: the fog colour mixed in by
// x · saturate((distance / far − y) / (1 − y))^z, so the levels' (1, 0, 1) fogs linearly from
// none at the camera to full at the far plane. The sky (depth 1) lies at the far plane.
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
    const float distance = LinearDepth(DepthTexture.Sample(PointClamp, input.UV).r, FB_NearPlane, FB_FarPlane);
    const float start = min(saturate(DF_Start), 0.9999f);
    const float along = saturate((distance / max(FB_FarPlane, 0.0001f) - start) / (1.0f - start));
    const float fog = saturate(DF_MaxFog) * pow(along, max(DF_Falloff, 0.0001f));
    return float4(lerp(color.rgb, DF_Color, fog), color.a);
}
