// A glyph's pixel: the vertex colour through the font atlas (t0), whose glyphs are white with
// their coverage in alpha.
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

Texture2D AtlasTexture : register(t0);

float4 main(VertexToPixel input) : SV_Target
{
    return input.VertexColor * AtlasTexture.Sample(LinearClamp, input.UV0);
}
