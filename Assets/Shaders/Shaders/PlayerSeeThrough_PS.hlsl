// The player drawn once more over the finished picture: where the player lies behind the scene
// (the depth before any animated mesh, t17), a translucent tinted silhouette; where it is in
// plain view, nothing (alpha 0 under alpha blending).
#include "../HLSLI/VertexOutput.hlsli"

Texture2D DepthBeforePlayer : register(t17);

static const float4 SEE_THROUGH_COLOR = float4(0.35f, 0.7f, 1.0f, 0.45f);
static const float DEPTH_TOLERANCE = 0.00002f; // projected depth

float4 main(VertexToPixel input) : SV_Target
{
    const float sceneDepth = DepthBeforePlayer.Load(int3(int2(input.Position.xy), 0)).r;
    if (input.Position.z <= sceneDepth + DEPTH_TOLERANCE)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    return SEE_THROUGH_COLOR;
}
