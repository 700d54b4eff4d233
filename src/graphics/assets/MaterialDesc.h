#pragma once
// What a material is created from: its name, the shader asset of each stage and five state
// bytes. Two descriptions are equal when all of these are; a material's parameter values and
// textures take no part, so instances of one master batch together.

#include <cstdint>
#include <string>

struct MaterialDesc
{
    bool operator==(const MaterialDesc&) const = default;

    std::string myName;
    // ShaderAsset names; empty for no shader of that stage.
    std::string myVertexShader;
    std::string myPixelShader;
    std::string myGeometryShader;
    std::uint8_t myDomain = 0;            // 0 Forward, 1 Deferred, 2 particle, 3 sprite
    std::uint8_t myPrimitiveTopology = 0; // Direct3D's numbers: 4 TriangleList
    std::uint8_t myBlendMode = 0;         // 0 Opaque, 1 Alpha, 2 Additive
    std::uint8_t myDepthStencilState = 0; // 0 ReadWrite, 1 ReadOnly, 3 Disabled
    std::uint8_t myRasterizerState = 0;   // 0 CullBack, 1 CullFront, 2 CullNone, 3 wireframe
};
