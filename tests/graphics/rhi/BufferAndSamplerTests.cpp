/*
 * Checks, against a live GL context, how the RHI creates constant, vertex, index and dynamic
 * vertex buffers and sampler states: which sizes and descriptions it accepts, what it logs when it
 * refuses, and what the resulting GL objects hold. Each test reaches the device through Rhi() from
 * RhiSuite and reads state back with direct-state-access GL queries, while a LogCapture gathers
 * what the RHI logs during its lifetime. Several tests also pin whether a refused creation leaves
 * the caller's earlier buffer in place or empties it.
 */
#include "RhiTestSupport.h"

#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/RhiSampler.h"
#include "graphics/rhi/Sampler.h"

#include <epoxy/gl.h>

#include <cfloat>
#include <vector>

using namespace RhiTest;

namespace
{
class BufferAndSamplerTest : public RhiSuite
{
};

// One constant-buffer size, whether creation must accept it, and a fragment the log must contain
// if it is refused; myMessage is null for accepted sizes and is then never read.
struct ConstantBufferCase
{
    std::size_t mySize;
    bool myIsAccepted;
    const char* myMessage; // expected in the log when refused
};
} // namespace

TEST_F(BufferAndSamplerTest, ConstantBufferSizesAreCheckedAsD3DChecksThem)
{
    // 65536 is the largest size accepted; 65537 trips the RHI's own range check, whose message
    // differs from the HRESULT-style text logged for 0 and 100. Unlike 16 and 65536, 100 is not a
    // multiple of 16.
    const ConstantBufferCase cases[] = {
        {65536, true, nullptr},
        {16, true, nullptr},
        {65537, false,
         "Failed to create constant buffer 'Case'! Requested size was 65537 but a constant buffer must be between 0 "
         "and "
         "65536 bytes."},
        {0, false,
         "Failed to create Constant Buffer 'Case'! Reason: 'HRESULT: 0x80070057 Message: The parameter is "
         "incorrect.'"},
        {100, false, "Failed to create Constant Buffer 'Case'! Reason: 'HRESULT: 0x80070057"},
    };
    for (const ConstantBufferCase& testCase : cases)
    {
        GPUBuffer buffer;
        // Made per case, so each case's log check sees only that case's messages; an accepted size
        // must log nothing at all.
        LogCapture log;
        EXPECT_EQ(Rhi().CreateConstantBuffer("Case", testCase.mySize, buffer), testCase.myIsAccepted)
            << testCase.mySize;
        if (testCase.myIsAccepted)
        {
            EXPECT_TRUE(buffer.IsValid());
            EXPECT_EQ(buffer.myType, GPUBufferType::Constant);
            EXPECT_EQ(buffer.myByteSize, testCase.mySize);
            // A constant buffer's stride equals its whole size, so a 16-byte buffer has stride 16.
            EXPECT_EQ(buffer.myStride, testCase.mySize);
            EXPECT_EQ(buffer.myName, "Case");
            EXPECT_EQ(RHI::GetDebugName(buffer.myBuffer.get()), "Case");
            GLint64 glSize = 0;
            // Reads the size GL actually allocated, so the requested byte count is confirmed on
            // the GL buffer and not only in the wrapper's fields.
            glGetNamedBufferParameteri64v(buffer.myBuffer->GetGLName(), GL_BUFFER_SIZE, &glSize);
            EXPECT_EQ(glSize, static_cast<GLint64>(testCase.mySize));
            EXPECT_EQ(log.Text(), "");
        }
        else
        {
            EXPECT_FALSE(buffer.IsValid());
            EXPECT_TRUE(log.Contains(testCase.myMessage)) << log.Text();
        }
    }
}

TEST_F(BufferAndSamplerTest, ARefusedCreationKeepsOrDropsTheOldBufferAsD3DWould)
{
    GPUBuffer buffer;
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Old", 32, buffer));
    // Kept to compare identity: a refusal from the size check must leave this same GL buffer
    // object in place.
    const auto old = buffer.myBuffer;
    LogCapture log;
    // The size check comes before the old buffer is released.
    EXPECT_FALSE(Rhi().CreateConstantBuffer("TooBig", 65537, buffer));
    EXPECT_EQ(buffer.myBuffer, old);
    // D3D's own refusal comes after it.
    EXPECT_FALSE(Rhi().CreateConstantBuffer("Odd", 100, buffer));
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(buffer.myName, "Old");

    GPUBuffer vertices;
    GPUBuffer indices;
    ASSERT_TRUE(Rhi().CreateVertexBuffer("Mesh_VX", std::vector<MeshVertex>(3), vertices));
    ASSERT_TRUE(Rhi().CreateIndexBuffer("Mesh_PX", {0, 1, 2}, indices));
    // Empty lists are refused without touching the earlier mesh buffers, which stay valid under
    // their old names.
    EXPECT_FALSE(Rhi().CreateVertexBuffer("Empty_VX", {}, vertices));
    EXPECT_FALSE(Rhi().CreateIndexBuffer("Empty_PX", {}, indices));
    EXPECT_TRUE(vertices.IsValid());
    EXPECT_EQ(vertices.myName, "Mesh_VX");
    EXPECT_TRUE(indices.IsValid());
    EXPECT_TRUE(
        log.Contains("Static Vertex Buffers must be created with data but aVertexList is empty for 'Empty_VX'!"));
    EXPECT_TRUE(log.Contains("Index Buffers must be created with indices but aIndexList is empty for 'Empty_PX'!"));
}

TEST_F(BufferAndSamplerTest, VertexAndIndexBuffersHoldTheirDataAndStrides)
{
    std::vector<MeshVertex> vertexList(2);
    vertexList[1].myUV0 = {0.25f, 0.75f};
    GPUBuffer vertices;
    ASSERT_TRUE(Rhi().CreateVertexBuffer("Mesh_VX", vertexList, vertices));
    EXPECT_EQ(vertices.myType, GPUBufferType::Vertex);
    // Two vertices at the 104-byte MeshVertex stride give 208 bytes; the second vertex is read
    // back from offset 104 to confirm its UV landed there.
    EXPECT_EQ(vertices.myStride, 104u);
    EXPECT_EQ(vertices.myByteSize, 208u);
    MeshVertex stored;
    glGetNamedBufferSubData(vertices.myBuffer->GetGLName(), 104, 104, &stored);
    EXPECT_EQ(stored.myUV0.x, 0.25f);
    EXPECT_EQ(stored.myUV0.y, 0.75f);

    GPUBuffer indices;
    ASSERT_TRUE(Rhi().CreateIndexBuffer("Mesh_PX", {7, 8, 9}, indices));
    EXPECT_EQ(indices.myType, GPUBufferType::Index);
    EXPECT_EQ(indices.myStride, 4u);
    EXPECT_EQ(indices.myByteSize, 12u);
    std::uint32_t storedIndices[3] = {};
    glGetNamedBufferSubData(indices.myBuffer->GetGLName(), 0, 12, storedIndices);
    EXPECT_EQ(storedIndices[2], 9u);

    GPUBuffer dynamic;
    // A dynamic buffer is sized from stride and count alone, 84 × 10 = 840 bytes, with no data.
    ASSERT_TRUE(Rhi().CreateDynamicVertexBuffer("Particles_VX", 84, 10, dynamic));
    EXPECT_EQ(dynamic.myType, GPUBufferType::Vertex);
    EXPECT_EQ(dynamic.myStride, 84u);
    EXPECT_EQ(dynamic.myByteSize, 840u);
    LogCapture log;
    EXPECT_FALSE(Rhi().CreateDynamicVertexBuffer("NoParticles_VX", 84, 0, dynamic));
    // 65536 × 65536 is 2^32, which does not fit in 32 bits, and must be refused; after both
    // refusals the buffer ends invalid.
    EXPECT_FALSE(Rhi().CreateDynamicVertexBuffer("Wraps_VX", 0x10000, 0x10000, dynamic));
    EXPECT_FALSE(dynamic.IsValid());
    EXPECT_TRUE(log.Contains("Failed to create Dynamic Vertex Buffer 'NoParticles_VX'!"));
    EXPECT_TRUE(log.Contains("Failed to create Dynamic Vertex Buffer 'Wraps_VX'!"));
}

TEST_F(BufferAndSamplerTest, SamplerDescriptionsBecomeTheMatchingGLSamplerState)
{
    struct Case
    {
        std::uint8_t myFilter;
        std::uint8_t myAddress;
        std::uint8_t myComparison;
        GLint myMin;
        GLint myMag;
        GLint myWrap;
        GLint myCompareMode;
        GLint myCompareFunc;
    };
    // Each row pairs a filter, address and comparison code with the GL state it must become.
    // Address codes 1 to 5 map to the wrap modes in order, comparison codes 1 to 8 to GL_NEVER
    // through GL_ALWAYS; only 0x95 turns on reference comparison, and 0x04 and 0x10 show
    // minification and magnification chosen independently.
    const Case cases[] = {
        {0x15, 1, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_NONE, GL_NEVER},
        {0x00, 2, 2, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_MIRRORED_REPEAT, GL_NONE, GL_LESS},
        {0x14, 3, 3, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_NONE, GL_EQUAL},
        {0x01, 4, 4, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_CLAMP_TO_BORDER, GL_NONE, GL_LEQUAL},
        {0x95, 5, 5, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_MIRROR_CLAMP_TO_EDGE, GL_COMPARE_REF_TO_TEXTURE,
         GL_GREATER},
        {0x04, 3, 6, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_NONE, GL_NOTEQUAL},
        {0x10, 3, 7, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_NONE, GL_GEQUAL},
        {0x55, 3, 8, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_NONE, GL_ALWAYS},
    };
    for (const Case& testCase : cases)
    {
        SamplerDesc desc;
        desc.myName = "ShadowSampler";
        desc.myFilter = testCase.myFilter;
        desc.myAddressMode = testCase.myAddress;
        desc.myComparisonFunc = testCase.myComparison;
        desc.myBorderColor = {0.5f, 0.25f, 0.0f, 1.0f};
        Sampler sampler;
        ASSERT_TRUE(Rhi().CreateSamplerState(desc, sampler));
        EXPECT_EQ(sampler.myName, "ShadowSampler");
        EXPECT_EQ(sampler.myFilter, testCase.myFilter);
        EXPECT_EQ(sampler.myBorderColor[1], 0.25f);
        const GLuint name = sampler.myState->GetGLName();
        GLint value = 0;
        glGetSamplerParameteriv(name, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, testCase.myMin) << int(testCase.myFilter);
        glGetSamplerParameteriv(name, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, testCase.myMag) << int(testCase.myFilter);
        // The one address mode applies to all three wrap axes.
        for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        {
            glGetSamplerParameteriv(name, axis, &value);
            EXPECT_EQ(value, testCase.myWrap) << int(testCase.myAddress);
        }
        glGetSamplerParameteriv(name, GL_TEXTURE_COMPARE_MODE, &value);
        EXPECT_EQ(value, testCase.myCompareMode) << int(testCase.myFilter);
        glGetSamplerParameteriv(name, GL_TEXTURE_COMPARE_FUNC, &value);
        EXPECT_EQ(value, testCase.myCompareFunc) << int(testCase.myComparison);
        // Every sampler gets the unbounded LOD range -FLT_MAX to FLT_MAX, whatever its
        // description.
        float lod = 0.0f;
        glGetSamplerParameterfv(name, GL_TEXTURE_MIN_LOD, &lod);
        EXPECT_EQ(lod, -FLT_MAX);
        glGetSamplerParameterfv(name, GL_TEXTURE_MAX_LOD, &lod);
        EXPECT_EQ(lod, FLT_MAX);
        float border[4] = {};
        glGetSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
        EXPECT_EQ(border[0], 0.5f);
    }
}

TEST_F(BufferAndSamplerTest, ASamplerDescriptionD3DWouldRefuseIsRefused)
{
    // Each row breaks one field just outside the values the accepted table uses: address 0 and 6,
    // comparison 0 and 9, and filter codes 0x02 and 0x56.
    const std::uint8_t invalid[][3] = {{0x15, 0, 1}, {0x15, 6, 1}, {0x15, 1, 0},
                                       {0x15, 1, 9}, {0x02, 1, 1}, {0x56, 1, 1}};
    for (const auto& values : invalid)
    {
        SamplerDesc desc;
        desc.myName = "Broken";
        desc.myFilter = values[0];
        desc.myAddressMode = values[1];
        desc.myComparisonFunc = values[2];
        Sampler sampler;
        LogCapture log;
        EXPECT_FALSE(Rhi().CreateSamplerState(desc, sampler));
        // A refusal leaves no GL sampler object behind.
        EXPECT_EQ(sampler.myState, nullptr);
        EXPECT_TRUE(log.Contains("Failed to create Sampler State 'Broken'!"));
    }
}
