// The four vertex layouts against the CPU records that fill their buffers: every element's
// running offset must be its field's offset, and the record's size the slot's stride.

#include "graphics/particles/Particle.h"
#include "graphics/records/LineVertex.h"
#include "graphics/records/MeshInstanceVertex.h"
#include "graphics/records/SpriteVertex.h"
#include "graphics/records/VertexLayouts.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiVertexFormat.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
// One input element as OffsetsOf finds it, for comparison with the expected record field.
struct Element
{
    std::string mySemantic; // name and index, "TEXCOORD1"
    // Byte offset from the start of the slot's record.
    std::size_t myOffset;
};

// Semantics with their byte offsets in one slot, as the RHI lays them out.
std::vector<Element> OffsetsOf(const std::vector<InputElementDesc>& aLayout, std::uint32_t aSlot,
                               std::size_t& anOutStride)
{
    std::vector<Element> elements;
    // Offsets are summed from each format's byte size in the order the elements appear, so they
    // are tightly packed. An element that is skipped, reordered or given the wrong format shifts
    // every later offset.
    anOutStride = 0;
    for (const InputElementDesc& desc : aLayout)
    {
        if (desc.myInputSlot != aSlot)
            continue;
        // An unknown format fails the test and adds no bytes, so the remaining offsets are still
        // reported.
        const RhiVertexFormat* format = FindVertexFormat(desc.myFormat);
        EXPECT_NE(format, nullptr) << desc.mySemanticName << " has a format no vertex input reads";
        // The index is appended to the name, so a second TEXCOORD element reads TEXCOORD1.
        elements.push_back({desc.mySemanticName + std::to_string(desc.mySemanticIndex), anOutStride});
        anOutStride += format ? format->myBytes : 0;
    }
    return elements;
}

// Checks one slot of a layout against a record's size and its expected semantics, in order.
void ExpectLayout(const std::vector<InputElementDesc>& aLayout, std::uint32_t aSlot, std::size_t aRecordSize,
                  const std::vector<Element>& someExpected)
{
    std::size_t stride = 0;
    const std::vector<Element> elements = OffsetsOf(aLayout, aSlot, stride);
    // The summed size must equal sizeof the record, so padding at its end or a field the layout
    // lacks shows up here.
    EXPECT_EQ(stride, aRecordSize);
    // Assert rather than expect the count, since the loop below indexes both vectors.
    ASSERT_EQ(elements.size(), someExpected.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        EXPECT_EQ(elements[i].mySemantic, someExpected[i].mySemantic) << "element " << i;
        EXPECT_EQ(elements[i].myOffset, someExpected[i].myOffset) << elements[i].mySemantic;
    }
}

TEST(VertexLayouts, TheLineLayoutIsTheLineVertex)
{
    ExpectLayout(LineVertexLayout, 0, sizeof(LineVertex),
                 {{"POSITION0", offsetof(LineVertex, myPosition)},
                  {"COLOR0", offsetof(LineVertex, myColor)},
                  {"WIDTH0", offsetof(LineVertex, myWidth)}});
    // Pinning the size also catches a field added to both the record and the layout.
    EXPECT_EQ(sizeof(LineVertex), 36u);
}

TEST(VertexLayouts, TheSpriteLayoutIsTheSpriteVertex)
{
    ExpectLayout(SpriteVertexLayout, 0, sizeof(SpriteVertex),
                 {{"POSITION0", offsetof(SpriteVertex, myPosition)},
                  {"SIZE0", offsetof(SpriteVertex, mySize)},
                  {"ROTATION0", offsetof(SpriteVertex, myRotation)},
                  {"PIVOT0", offsetof(SpriteVertex, myPivot)},
                  {"TEXTURERECT0", offsetof(SpriteVertex, myTextureRectMin)},
                  {"TEXTURERECT1", offsetof(SpriteVertex, myTextureRectMax)},
                  {"SPRITETINT0", offsetof(SpriteVertex, myTint)}});
    EXPECT_EQ(sizeof(SpriteVertex), 60u);
}

TEST(VertexLayouts, TheParticleLayoutIsTheParticle)
{
    ExpectLayout(ParticleVertexLayout, 0, sizeof(Particle),
                 {{"POSITION0", offsetof(Particle, myPosition)},
                  {"COLOR0", offsetof(Particle, myColor)},
                  {"VELOCITYDIR0", offsetof(Particle, myDirection)},
                  {"VELOCITYSPEED0", offsetof(Particle, mySpeed)},
                  {"CURRENTLIFETIME0", offsetof(Particle, myAge)},
                  {"MAXLIFETIME0", offsetof(Particle, myLifeTime)},
                  {"ANGLE0", offsetof(Particle, myAngle)},
                  {"SIZE0", offsetof(Particle, mySize)},
                  {"CHANNELMASK0", offsetof(Particle, myChannelMask)}});
    EXPECT_EQ(sizeof(Particle), 84u);
}

TEST(VertexLayouts, TheMeshLayoutIsTheMeshVertexThenTheInstanceMatrixRows)
{
    ExpectLayout(MeshVertexLayout, 0, sizeof(MeshVertex),
                 {{"POSITION0", offsetof(MeshVertex, myPosition)},
                  {"COLOR0", offsetof(MeshVertex, myColor)},
                  {"JOINTIDS0", offsetof(MeshVertex, myJointIds)},
                  {"SKINWEIGHTS0", offsetof(MeshVertex, mySkinWeights)},
                  {"TEXCOORD0", offsetof(MeshVertex, myUV0)},
                  {"TEXCOORD1", offsetof(MeshVertex, myUV1)},
                  {"NORMAL0", offsetof(MeshVertex, myNormal)},
                  {"TANGENT0", offsetof(MeshVertex, myTangent)}});
    // Slot 1 holds the per-instance transform as four 16-byte rows, which together make up the
    // 64-byte instance record.
    ExpectLayout(MeshVertexLayout, 1, sizeof(MeshInstanceVertex),
                 {{"INSTANCEXF0", 0}, {"INSTANCEXF1", 16}, {"INSTANCEXF2", 32}, {"INSTANCEXF3", 48}});
    EXPECT_EQ(sizeof(MeshVertex), 104u);
    EXPECT_EQ(sizeof(MeshInstanceVertex), 64u);
}

// In the mesh layout only INSTANCEXF elements step per instance, with classification 1 and step
// rate 1. All others are per-vertex with 0 for both, and JOINTIDS is the only element read as
// unsigned integers.
TEST(VertexLayouts, OnlyTheInstanceRowsStepPerInstanceAndJointIdsAreIntegers)
{
    for (const InputElementDesc& desc : MeshVertexLayout)
    {
        const bool isInstance = desc.mySemanticName == "INSTANCEXF";
        EXPECT_EQ(desc.myClassification, isInstance ? 1 : 0) << desc.mySemanticName;
        EXPECT_EQ(desc.myInstanceStepRate, isInstance ? 1u : 0u) << desc.mySemanticName;
        EXPECT_EQ(desc.myFormat == DxgiFormat::R32G32B32A32_Uint, desc.mySemanticName == "JOINTIDS")
            << desc.mySemanticName;
    }
    // The other three layouts use only slot 0 and per-vertex data.
    for (const auto* layout : {&LineVertexLayout, &SpriteVertexLayout, &ParticleVertexLayout})
    {
        for (const InputElementDesc& desc : *layout)
        {
            EXPECT_EQ(desc.myInputSlot, 0u) << desc.mySemanticName;
            EXPECT_EQ(desc.myClassification, 0) << desc.mySemanticName;
        }
    }
}
} // namespace
