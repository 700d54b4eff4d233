/*
 * Defines the four input layouts as constant element lists. Each element gives a semantic name and
 * index, a format, an input slot and whether it advances per vertex or per instance; the format
 * sizes of each list add up to the byte count its header states.
 */
#include "graphics/records/VertexLayouts.h"

#include "graphics/rhi/RhiFormat.h"

namespace
{
constexpr std::uint8_t PerVertex = 0;
constexpr std::uint8_t PerInstance = 1;
} // namespace

// Two float4 and one float: 16 + 16 + 4 = 36 bytes.
const std::vector<InputElementDesc> LineVertexLayout = {
    {"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"WIDTH", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
};

// 8 + 8 + 4 + 8 + 8 + 8 + 16 = 60 bytes, in SpriteVertex's field order; TEXTURERECT 0 and 1 are
// the rectangle's minimum and maximum corners.
const std::vector<InputElementDesc> SpriteVertexLayout = {
    {"POSITION", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"SIZE", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"ROTATION", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
    {"PIVOT", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"TEXTURERECT", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"TEXTURERECT", 1, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"SPRITETINT", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
};

// 16 + 16 + 12 + 4 + 4 + 4 + 4 + 8 + 16 = 84 bytes.
const std::vector<InputElementDesc> ParticleVertexLayout = {
    {"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"VELOCITYDIR", 0, DxgiFormat::R32G32B32_Float, 0, PerVertex, 0},
    {"VELOCITYSPEED", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
    {"CURRENTLIFETIME", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
    {"MAXLIFETIME", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
    {"ANGLE", 0, DxgiFormat::R32_Float, 0, PerVertex, 0},
    {"SIZE", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"CHANNELMASK", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
};

// Slot 0 holds 16 x 4 + 8 + 8 + 12 + 12 = 104 bytes, with TEXCOORD 1 being the second texture set
// that BuildMeshData zeroes. Slot 1 holds four float4 rows of 16 bytes, the 64-byte
// MeshInstanceVertex matrix, advancing once per instance.
const std::vector<InputElementDesc> MeshVertexLayout = {
    {"POSITION", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"COLOR", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"JOINTIDS", 0, DxgiFormat::R32G32B32A32_Uint, 0, PerVertex, 0},
    {"SKINWEIGHTS", 0, DxgiFormat::R32G32B32A32_Float, 0, PerVertex, 0},
    {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"TEXCOORD", 1, DxgiFormat::R32G32_Float, 0, PerVertex, 0},
    {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, PerVertex, 0},
    {"TANGENT", 0, DxgiFormat::R32G32B32_Float, 0, PerVertex, 0},
    {"INSTANCEXF", 0, DxgiFormat::R32G32B32A32_Float, 1, PerInstance, 1},
    {"INSTANCEXF", 1, DxgiFormat::R32G32B32A32_Float, 1, PerInstance, 1},
    {"INSTANCEXF", 2, DxgiFormat::R32G32B32A32_Float, 1, PerInstance, 1},
    {"INSTANCEXF", 3, DxgiFormat::R32G32B32A32_Float, 1, PerInstance, 1},
};
