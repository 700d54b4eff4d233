// A particle to view space through b0's view. Particles are simulated in world space (their
// system's transform is applied when they spawn), so the system's matrix in b1 is not applied
// again here.
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/ParticleVertex.hlsli"

ParticleVertex main(ParticleInput input)
{
    ParticleVertex output;
    output.Position = mul(float4(input.Position.xyz, 1.0f), FB_View);
    output.Color = input.Color;
    output.ChannelMask = input.ChannelMask;
    output.Size = input.Size;
    output.Angle = input.Angle;
    output.Alive = (input.Age >= 0.0f && input.Age < input.LifeTime) ? 1.0f : 0.0f;
    return output;
}
