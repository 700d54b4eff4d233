// A point light's cube shadow map in one pass: each triangle is sent to all six faces, its world
// position moved by b0's translation-only light view and turned to look along each face's axis,
// then projected by b0's 90° projection. The faces follow the cube-map convention that sampling
// by direction uses (+X, −X, +Y, −Y, +Z, −Z).
#include "../Buffers/FrameBuffer.hlsli"
#include "../HLSLI/VertexOutput.hlsli"

struct ShadowVertex
{
    float4 Position : SV_Position;
    uint Face : SV_RenderTargetArrayIndex;
};

// Each face's right, up and forward axes in world space.
static const float3 FACE_RIGHT[6] = {float3(0, 0, -1), float3(0, 0, 1), float3(1, 0, 0),
                                     float3(1, 0, 0), float3(1, 0, 0), float3(-1, 0, 0)};
static const float3 FACE_UP[6] = {float3(0, 1, 0), float3(0, 1, 0), float3(0, 0, -1),
                                  float3(0, 0, 1), float3(0, 1, 0), float3(0, 1, 0)};
static const float3 FACE_FORWARD[6] = {float3(1, 0, 0), float3(-1, 0, 0), float3(0, 1, 0),
                                       float3(0, -1, 0), float3(0, 0, 1), float3(0, 0, -1)};

[maxvertexcount(18)]
void main(triangle VertexToPixel input[3], inout TriangleStream<ShadowVertex> output)
{
    [unroll] for (uint face = 0; face < 6; ++face)
    {
        [unroll] for (uint corner = 0; corner < 3; ++corner)
        {
            const float3 fromLight = mul(float4(input[corner].WorldPosition.xyz, 1.0f), FB_View).xyz;
            const float3 viewPosition = float3(dot(fromLight, FACE_RIGHT[face]), dot(fromLight, FACE_UP[face]),
                                               dot(fromLight, FACE_FORWARD[face]));
            ShadowVertex vertex;
            vertex.Position = mul(float4(viewPosition, 1.0f), FB_Projection);
            vertex.Face = face;
            output.Append(vertex);
        }
        output.RestartStrip();
    }
}
