// A particle to view space: its position by the system's world matrix (b1), then b0's view.
#include "../Buffers/FrameBuffer.hlsli"
#include "../Buffers/ObjectBuffer.hlsli"
#include "../HLSLI/ParticleVertex.hlsli"

ParticleVertex main(ParticleInput input)
{
    ParticleVertex output;
    const float4 world = mul(float4(input.Position.xyz, 1.0f), OB_World);
    output.Position = mul(world, FB_View);
    output.Color = input.Color;
    output.ChannelMask = input.ChannelMask;
    output.Size = input.Size;
    output.Angle = input.Angle;
    output.Alive = (input.Age >= 0.0f && input.Age < input.LifeTime) ? 1.0f : 0.0f;
    return output;
}
