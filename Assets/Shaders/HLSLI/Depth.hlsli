#pragma once
// Direct3D's perspective depth (0 at the near plane, 1 at the far plane) back to view distance.
float LinearDepth(float aDepth, float aNear, float aFar)
{
    const float farPlane = max(aFar, aNear + 0.0001f);
    return aNear * farPlane / max(farPlane - aDepth * (farPlane - aNear), 0.0001f);
}
