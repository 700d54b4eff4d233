#pragma once
// One particle as the 84-byte particle input layout feeds it, and the quad it becomes.

struct ParticleInput
{
    float4 Position : POSITION; // emitter space, centimetres
    float4 Color : COLOR;
    float3 VelocityDirection : VELOCITYDIR;
    float VelocitySpeed : VELOCITYSPEED;
    float Age : CURRENTLIFETIME;     // seconds; below 0 while waiting to be born
    float LifeTime : MAXLIFETIME;    // seconds
    float Angle : ANGLE;             // radians, about the view axis
    float2 Size : SIZE;              // centimetres
    float4 ChannelMask : CHANNELMASK;
};

struct ParticleVertex
{
    float4 Position : SV_Position; // view space
    [[vk::location(0)]] float4 Color : COLOR;
    [[vk::location(1)]] float4 ChannelMask : CHANNELMASK;
    [[vk::location(2)]] float2 Size : SIZE;
    [[vk::location(3)]] float Angle : ANGLE;
    // 1 while the particle lives, 0 while waiting or dead.
    [[vk::location(4)]] float Alive : ALIVE;
};

struct ParticlePixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 Color : COLOR;
    [[vk::location(1)]] float4 ChannelMask : CHANNELMASK;
    [[vk::location(2)]] float2 UV : TEXCOORD0;
};
