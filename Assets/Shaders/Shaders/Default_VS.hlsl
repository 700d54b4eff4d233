// Every mesh material's vertex shader: the mesh vertex placed by the instance stream's world
// matrix, skinned by the animation buffer when the object buffer says the draw is animated.
#include "../Buffers/AnimationBuffer.hlsli"
#include "../HLSLI/Common.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/MeshInput.hlsli"
#include "../Buffers/ObjectBuffer.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

VertexToPixel main(MeshVertexInput input)
{
    float4 position = float4(input.Position.xyz, 1.0f);
    float3 normal = input.Normal;
    float3 tangent = input.Tangent;

    // Instance batches never upload b1, so only an animated draw can have set the flag.
    const float weightSum = dot(input.SkinWeights, float4(1.0f, 1.0f, 1.0f, 1.0f));
    if (OB_IsAnimated == 1 && weightSum > EPSILON)
    {
        const uint4 joints = min(input.JointIds, uint4(MAX_ANIMATION_JOINTS - 1, MAX_ANIMATION_JOINTS - 1,
                                                        MAX_ANIMATION_JOINTS - 1, MAX_ANIMATION_JOINTS - 1));
        const float4 weights = input.SkinWeights / weightSum;
        const float4x4 skin = AB_Joints[joints.x] * weights.x + AB_Joints[joints.y] * weights.y +
                              AB_Joints[joints.z] * weights.z + AB_Joints[joints.w] * weights.w;
        position = mul(position, skin);
        normal = mul(normal, (float3x3)skin);
        tangent = mul(tangent, (float3x3)skin);
    }

    const float4x4 world = InstanceWorld(input);
    const float4 worldPosition = mul(position, world);

    VertexToPixel output;
    output.Position = mul(mul(worldPosition, FB_View), FB_Projection);
    output.WorldPosition = float4(worldPosition.xyz / worldPosition.w, 1.0f);
    output.VertexColor = input.VertexColor;
    output.UV0 = input.UV0;
    output.UV1 = input.UV1;
    output.Normal = SafeNormalize(TransformNormal(normal, (float3x3)world));
    output.Tangent = SafeNormalize(mul(tangent, (float3x3)world));
    return output;
}
