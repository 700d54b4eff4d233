// Adds the batch's spot lights to the HDR picture (see DeferredLight.hlsli).
#include "../HLSLI/DeferredLight.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    LitSurface surface;
    if (!ReadSurface(input, surface))
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    float3 light = float3(0.0f, 0.0f, 0.0f);
    const ShadowFactors shadows = Shadows2D(surface.Position, surface.GeometricNormal);
    [loop] for (uint i = 0; i < MAX_LIGHTS_PER_BATCH; ++i)
    {
        // The records are filled from the first: the rest of the batch is unused.
        if (LB_Lights[i].LightType == LIGHT_TYPE_NONE)
            break;
        if (LB_Lights[i].LightType == LIGHT_TYPE_SPOT)
            light += ShadeSpot(surface, i, shadows.Values[i]);
    }
    return float4(light, 0.0f);
}
