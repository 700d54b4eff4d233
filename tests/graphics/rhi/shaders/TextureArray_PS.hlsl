// The texel of element Index.x of the array at t20 (elements at t20-t23), read by Load; the index
// comes from b1, the same for every pixel, as a light pass picks a record's shadow map.
Texture2D Colors[4] : register(t20);

cbuffer IndexBuffer : register(b1)
{
    uint4 Index;
};

float4 main(float4 position : SV_Position) : SV_Target
{
    return Colors[Index.x].Load(int3(0, 0, 0));
}
