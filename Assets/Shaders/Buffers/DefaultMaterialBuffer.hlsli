#pragma once
// "Material Buffer" of the default mesh materials, slot 3. A material writes its parameters by
// reflection's running sum, so the block stays gap-free and holds no array.

cbuffer MaterialBuffer : register(b3)
{
    float4 Tint;
    float3 EmissionTint;
    float EmissionStrength;
};
