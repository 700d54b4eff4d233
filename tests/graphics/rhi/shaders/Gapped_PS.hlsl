// Buffers whose HLSL layout has gaps: the running sum differs from the GPU's offsets.
cbuffer Gapped : register(b0)
{
    float3 First;
    float3 Second;
};

cbuffer WithArray : register(b1)
{
    float4 Kernel[4];
    float After;
};

cbuffer Types : register(b2)
{
    float4x4 Transform;
    int Count;
    uint Mask;
    bool Enabled;
    float Unused;
};

float4 main() : SV_Target
{
    float4 sum = float4(First + Second, After) + Kernel[1] + Kernel[3];
    sum = mul(sum, Transform) + Count + Mask + (Enabled ? 1.0 : 0.0);
    return sum;
}
