// The dash bubble: a thin translucent shell. Face-on it is nearly clear and lets the scene through;
// towards its rim it grows opaque and mirrors the environment, so the sphere reads by its shading,
// with a key-light highlight and a faint thin-film tint. Tint is the shell's colour; its alpha
// scales the opacity (a fifth of it face-on, about twice it at the rim).
// The glow: EmissionTint's third component runs from -1 at rest up to 1 while the bubble pops and
// back down while it respawns. Above -1 the shell glows in (EmissionTint.r, EmissionTint.g, 1) times
// EmissionStrength and dissolves where its noise lies below the value, from a glowing edge: at 1
// nothing is left, so a popped bubble is gone until it comes back.
#define IMAGE_BASED_LIGHT
#include "../Buffers/DefaultMaterialBuffer.hlsli"
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/Lighting.hlsli"
#include "../HLSLI/Samplers.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

static const float3 BubbleKeyLight = float3(-0.45f, 0.8f, -0.4f); // towards the light, normalised below
static const float BubbleEdgeWidth = 0.12f;                       // of the noise's range, -1 to 1

float BubbleHash(float3 aCell)
{
    aCell = frac(aCell * 0.3183099f + 0.1f) * 17.0f;
    return frac(aCell.x * aCell.y * aCell.z * (aCell.x + aCell.y + aCell.z));
}

// Smooth value noise in -1 … 1 over the unit sphere of directions.
float BubbleNoise(float3 aDirection)
{
    const float3 p = aDirection * 2.7f + 5.0f;
    const float3 cell = floor(p);
    float3 f = frac(p);
    f = f * f * (3.0f - 2.0f * f);
    const float x00 = lerp(BubbleHash(cell), BubbleHash(cell + float3(1, 0, 0)), f.x);
    const float x10 = lerp(BubbleHash(cell + float3(0, 1, 0)), BubbleHash(cell + float3(1, 1, 0)), f.x);
    const float x01 = lerp(BubbleHash(cell + float3(0, 0, 1)), BubbleHash(cell + float3(1, 0, 1)), f.x);
    const float x11 = lerp(BubbleHash(cell + float3(0, 1, 1)), BubbleHash(cell + float3(1, 1, 1)), f.x);
    const float value = lerp(lerp(x00, x10, f.y), lerp(x01, x11, f.y), f.z);
    return clamp(value * 2.4f - 1.2f, -0.999f, 0.999f);
}

float4 main(VertexToPixel input) : SV_Target
{
    const float3 normal = SafeNormalize(input.Normal);
    const float3 view = SafeNormalize(FB_CameraPosition - input.WorldPosition.xyz);
    const float facing = saturate(dot(normal, view));
    const float rim = 1.0f - facing;

    uint width = 0;
    uint height = 0;
    uint levels = 1;
    EnvironmentTexture.GetDimensions(0, width, height, levels);
    const float lastLevel = max(float(levels) - 1.0f, 0.0f);
    const float3 reflected = reflect(-view, normal);
    const float3 mirrored = EnvironmentTexture.SampleLevel(TrilinearClamp, reflected, 0.15f * lastLevel).rgb;
    const float3 ambient = EnvironmentTexture.SampleLevel(TrilinearClamp, normal, lastLevel).rgb;

    const float fresnel = 0.04f + 0.96f * pow(rim, 4.0f);
    const float3 film = 0.5f + 0.5f * cos(6.2831855f * (facing * 1.3f + float3(0.0f, 0.33f, 0.67f)));
    const float highlight = pow(saturate(dot(reflected, normalize(BubbleKeyLight))), 80.0f) * 3.0f;

    float3 colour = Tint.rgb * ambient * (0.3f + 0.5f * rim) + mirrored * fresnel + film * (0.15f * rim) +
                    highlight.xxx;
    float alpha = saturate(Tint.a * (0.2f + 1.8f * rim * rim) + highlight);

    const float phase = EmissionTint.z;
    const float glow = saturate(phase + 1.0f);
    const float3 glowColour = float3(EmissionTint.x, EmissionTint.y, 1.0f) * max(EmissionStrength, 0.0f);
    const float above = BubbleNoise(normal) - phase;
    if (above < 0.0f)
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float edge = glow * (1.0f - saturate(above / BubbleEdgeWidth));
    colour = lerp(colour, glowColour * (0.6f + 0.8f * rim), saturate(2.0f * edge)) +
             glowColour * (0.6f * glow * (0.3f + rim));
    alpha = saturate(max(alpha, 0.5f * glow + edge));
    return float4(colour, alpha);
}
