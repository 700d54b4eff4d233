#pragma once
// "Distance Fog Buffer", slot 9, 32 bytes. The three values, as the level scenes pass them
// (1, 0, 1): x the most fog (0..1), y where fog starts as a fraction of the far plane, z the
// falloff exponent.

cbuffer DistanceFogBuffer : register(b9)
{
    float3 DF_Color;
    float DF_MaxFog;
    float DF_Start;
    float DF_Falloff;
    float2 DF_Unused0;
};
