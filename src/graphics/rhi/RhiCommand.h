#pragma once
// One recorded command of a command list. The objects it uses sit in the list's reference
// array from myRefBegin on, in an order fixed per command type; uploaded bytes sit in the list's
// byte arena.

#include <cstdint>

enum class RhiCommandType : std::uint8_t
{
    SetPSO,            // refs: vs, ps, gs, input layout, rasterizer, blend, depth-stencil; args: stencil ref, topology
    ClearRenderTarget, // refs: texture; floats: colour
    ClearDepthStencil, // refs: texture
    SetRenderTargets,  // refs: myCount colour targets, then depth; floats: viewport
    SetTextures,       // refs: myCount textures; args: first register
    SetSamplers,       // refs: myCount samplers; args: first register
    SetConstantBuffer, // refs: buffer; args: register
    SetVertexBuffers,  // refs: myCount buffers; args: strides
    SetIndexBuffer,    // refs: buffer
    Draw,              // args: vertex count
    DrawIndexed,       // args: index count, first index
    DrawIndexedInstanced, // args: index count, first index, instance count
    UpdateBuffer,         // refs: buffer; args: arena offset, byte count
    CopyTexture,          // refs: source, destination
    MarkSection,          // args: arena offset and byte count of the section's name
};

struct RhiCommand
{
    RhiCommandType myType = RhiCommandType::Draw;
    std::uint8_t myStages = 0; // ShaderStageFlags
    std::uint16_t myCount = 0;
    std::uint32_t myRefBegin = 0;
    std::uint32_t myArgs[4] = {0, 0, 0, 0};
    float myFloats[6] = {0, 0, 0, 0, 0, 0};
};
