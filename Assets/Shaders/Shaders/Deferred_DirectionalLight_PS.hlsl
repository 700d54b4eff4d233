// Adds the batch's directional lights to the HDR picture (see DeferredLight.hlsli).
#include "../HLSLI/DeferredLight.hlsli"

float4 main(FullScreenToPixel input) : SV_Target
{
    LitSurface surface;
    if (!ReadSurface(input, surface))
        return float4(0.0f, 0.0f, 0.0f, 0.0f);
    float3 light = float3(0.0f, 0.0f, 0.0f);
    uint records = RecordsOfType(LIGHT_TYPE_DIRECTIONAL);
    if (records != 0)
    {
        // The test ends the pass, so no pass runs with no record left (a loop body runs once more
        // before a test at its start stops it).
        [loop] for (;;)
        {
            const uint i = firstbitlow(records);
            light += ShadeDirectional(surface, i, Shadow2D(i, surface.Position, surface.GeometricNormal));
            records &= records - 1u;
            if (records == 0)
                break;
        }
    }
    return float4(light, 0.0f);
}
