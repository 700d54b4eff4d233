// A living particle to a camera-facing quad of its size, turned by its angle; waiting (age < 0)
// and dead (age ≥ lifetime) particles emit nothing.
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/ParticleVertex.hlsli"

[maxvertexcount(4)]
void main(point ParticleVertex input[1], inout TriangleStream<ParticlePixel> output)
{
    const ParticleVertex particle = input[0];
    if (particle.Alive < 0.5f)
        return;
    const float s = sin(particle.Angle);
    const float c = cos(particle.Angle);
    // Top-left, top-right, bottom-left, bottom-right: clockwise on screen.
    const float2 corners[4] = {float2(-0.5f, 0.5f), float2(0.5f, 0.5f), float2(-0.5f, -0.5f), float2(0.5f, -0.5f)};
    [unroll] for (uint i = 0; i < 4; ++i)
    {
        const float2 offset = corners[i] * particle.Size;
        const float2 turned = float2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
        ParticlePixel vertex;
        vertex.Position = mul(float4(particle.Position.xyz + float3(turned, 0.0f), 1.0f), FB_Projection);
        vertex.Color = particle.Color;
        vertex.ChannelMask = particle.ChannelMask;
        vertex.UV = float2(corners[i].x + 0.5f, 0.5f - corners[i].y);
        output.Append(vertex);
    }
}
