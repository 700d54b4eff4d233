// A debug line's vertex colour.
struct LinePixel
{
    float4 Position : SV_Position;
    [[vk::location(0)]] float4 Color : COLOR;
};

float4 main(LinePixel input) : SV_Target
{
    return input.Color;
}
