#pragma once
// Constants and small helpers shared by the shader set.

static const float PI = 3.14159265f;
static const float EPSILON = 0.0001f;

// Rec. 709 luma of linear colour.
float Luminance(float3 aColor)
{
    return dot(aColor, float3(0.2126f, 0.7152f, 0.0722f));
}

// The normal matrix of a row-vector transform without inverting it: the cofactor matrix, whose
// rows are the cross products of the other two rows. Keeps normals perpendicular under
// non-uniform scale; the determinant's sign keeps them outward on mirrored transforms.
float3 TransformNormal(float3 aNormal, float3x3 aMatrix)
{
    const float3 r0 = aMatrix[0];
    const float3 r1 = aMatrix[1];
    const float3 r2 = aMatrix[2];
    const float3x3 cofactor = float3x3(cross(r1, r2), cross(r2, r0), cross(r0, r1));
    const float determinant = dot(r0, cross(r1, r2));
    return mul(aNormal, cofactor) * (determinant < 0.0f ? -1.0f : 1.0f);
}

float3 SafeNormalize(float3 aVector)
{
    const float lengthSquared = dot(aVector, aVector);
    return lengthSquared > 1e-12f ? aVector * rsqrt(lengthSquared) : float3(0.0f, 0.0f, 0.0f);
}

// Power-of-two gamma for the output chain.
float3 LinearToGamma(float3 aColor)
{
    return pow(max(aColor, 0.0f), 1.0f / 2.2f);
}
