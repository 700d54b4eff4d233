/*
 * Maps a DXGI format number to the way GL reads it as a vertex attribute, using a linear search of
 * a fixed table.
 */
#include "graphics/rhi/RhiVertexFormat.h"

#include "graphics/rhi/RhiFormat.h"

#include <epoxy/gl.h>

const RhiVertexFormat* FindVertexFormat(std::uint32_t aDxgiFormat)
{
    struct Entry
    {
        std::uint32_t myDxgi;
        RhiVertexFormat myFormat;
    };
    using namespace DxgiFormat;
    // The table is static, so a returned pointer stays valid for the whole program. Each entry
    // gives the component count, GL type, byte size, and the normalized and integer flags. For
    // B8G8R8A8 the count is GL_BGRA, which GL takes as reading the bytes in blue-green-red-alpha
    // order.
    static const Entry table[] = {
        {R32G32B32A32_Float, {4, GL_FLOAT, 16, false, false}},
        {R32G32B32A32_Uint, {4, GL_UNSIGNED_INT, 16, false, true}},
        {R32G32B32A32_Sint, {4, GL_INT, 16, false, true}},
        {R32G32B32_Float, {3, GL_FLOAT, 12, false, false}},
        {R32G32B32_Uint, {3, GL_UNSIGNED_INT, 12, false, true}},
        {R16G16B16A16_Float, {4, GL_HALF_FLOAT, 8, false, false}},
        {R16G16B16A16_Unorm, {4, GL_UNSIGNED_SHORT, 8, true, false}},
        {R16G16B16A16_Snorm, {4, GL_SHORT, 8, true, false}},
        {R32G32_Float, {2, GL_FLOAT, 8, false, false}},
        {R32G32_Uint, {2, GL_UNSIGNED_INT, 8, false, true}},
        {R8G8B8A8_Unorm, {4, GL_UNSIGNED_BYTE, 4, true, false}},
        {R8G8B8A8_Uint, {4, GL_UNSIGNED_BYTE, 4, false, true}},
        {R16G16_Float, {2, GL_HALF_FLOAT, 4, false, false}},
        {R32_Float, {1, GL_FLOAT, 4, false, false}},
        {R32_Uint, {1, GL_UNSIGNED_INT, 4, false, true}},
        {B8G8R8A8_Unorm, {GL_BGRA, GL_UNSIGNED_BYTE, 4, true, false}},
    };
    for (const Entry& entry : table)
    {
        if (entry.myDxgi == aDxgiFormat)
            return &entry.myFormat;
    }
    // A format missing from the table gives null.
    return nullptr;
}
