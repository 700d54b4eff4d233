// The skybox: replaces the sky cube's pixel shader; the environment cube t61 seen along the
// direction from the camera to the cube's surface.
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

TextureCube EnvironmentTexture : register(t61);

float4 main(VertexToPixel input) : SV_Target
{
    const float3 direction = input.WorldPosition.xyz - FB_CameraPosition;
    return float4(EnvironmentTexture.SampleLevel(TrilinearClamp, direction, 0.0f).rgb, 1.0f);
}
