/*
 * Checks how the engine turns a material description into a material: MaterialDesc equality, the
 * HLSL type table, and creation from the suite's fixture shaders. Creation reflects the pixel
 * shader's MaterialBuffer into named parameters with offsets, sizes and types over a 128-byte
 * parameter block. It also maps declared textures to sixteen slots by register, warning on
 * registers past them and on a name found twice. Other tests cover the deferred domain forcing
 * opaque drawing, refused descriptions with a logged reason, and instances that copy a master and
 * then change apart. LogCapture records log lines so each test can match the exact text.
 */
#include "graphics/MaterialTestSupport.h"

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/rhi/PipelineStateObject.h"

using namespace MaterialTest;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

namespace
{
// Adds nothing to the suite; every creation test shares its RHI and asset tree.
class MaterialCreation : public MaterialSuite
{
};

// An asset with only a name and nothing loaded: enough to check which slot holds which pointer and
// how many owners it has.
std::shared_ptr<TextureAsset> NamedTexture(const std::string& aName)
{
    auto texture = std::make_shared<TextureAsset>();
    texture->myName = aName;
    return texture;
}
} // namespace

// Each lambda below changes exactly one field of an otherwise equal copy, so each test line proves
// that field takes part in the comparison.
TEST(MaterialDescription, EqualityIsNamesAndStateBytesOnly)
{
    MaterialDesc base;
    base.myName = "M_Rock";
    base.myVertexShader = "Default_VS";
    base.myPixelShader = "Deferred_Default_PS";
    base.myDomain = 1;
    base.myPrimitiveTopology = 4;
    EXPECT_EQ(base, base);
    EXPECT_EQ(MaterialDesc(), MaterialDesc());

    // Copies base, applies the one change and reports whether the copy now compares unequal.
    const auto differs = [&](auto aChange) {
        MaterialDesc other = base;
        aChange(other);
        return !(other == base);
    };
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myName = "M_Rock2"; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myVertexShader.clear(); }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myPixelShader = "Forward_Default_Lit_PS"; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myGeometryShader = "Particle_GS"; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myDomain = 0; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myPrimitiveTopology = 5; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myBlendMode = 1; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myDepthStencilState = 1; }));
    EXPECT_TRUE(differs([](MaterialDesc& d) { d.myRasterizerState = 2; }));
}

TEST(MaterialHLSLTypes, TheTableMapsEachNameAndUnknownNamesThrowAfterLogging)
{
    EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType("float"), typeid(float));
    EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType("float3"), typeid(CommonUtilities::Vector3<float>));
    EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType("float4x4"), typeid(CommonUtilities::Matrix4x4<float>));
    EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType("uint2"), typeid(CommonUtilities::Vector2<unsigned int>));
    EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType("int4"), typeid(CommonUtilities::Vector4<int>));
    // Three names share one entry: uint, bool and dword all map to unsigned int.
    for (const char* unsignedName : {"uint", "bool", "dword"})
        EXPECT_EQ(GraphicsEngine::GetTypeInfoFromHLSLType(unsignedName), typeid(unsigned int)) << unsignedName;

    LogCapture log;
    // The table is case-sensitive, so "Float" is unknown: the Get form logs an error and then
    // throws std::out_of_range, while the Find form returns nullptr for a missing name such as
    // float2x2.
    EXPECT_THROW(GraphicsEngine::GetTypeInfoFromHLSLType("Float"), std::out_of_range);
    EXPECT_TRUE(log.Contains("[  ERROR  ] [GraphicsEngine] HLSL Type 'Float' not implemented!")) << log.Text();
    EXPECT_EQ(GraphicsEngine::FindTypeInfoFromHLSLType("float2x2"), nullptr);
}

// Offsets follow the cbuffer packing: Tint takes bytes 0 to 15, the float3 EmissionTint bytes 16
// to 27, and EmissionStrength fills the last 4 bytes of that 16-byte register at 28.
TEST_F(MaterialCreation, TintAndEmissionGiveTheirOffsetsSizesAndSlots)
{
    const auto material = Make(Desc("M_Tinted", "Fixture_Tinted_PS"));
    EXPECT_TRUE(material->HasParameters());
    EXPECT_EQ(material->GetMaterialBufferSlot(), 3);
    const auto& parameters = material->GetParameters();
    ASSERT_EQ(parameters.size(), 3u);
    const struct
    {
        const char* name;
        std::uint64_t offset;
        std::uint64_t size;
        const std::type_info& type;
    } expected[] = {{"Tint", 0, 16, typeid(Vector4f)},
                    {"EmissionTint", 16, 12, typeid(Vector3f)},
                    {"EmissionStrength", 28, 4, typeid(float)}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(parameters[i].myName, expected[i].name);
        EXPECT_EQ(parameters[i].myOffset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(parameters[i].mySize, expected[i].size) << expected[i].name;
        EXPECT_EQ(*parameters[i].myType, expected[i].type) << expected[i].name;
    }
    EXPECT_TRUE(material->HasTexture("AlbedoTexture"));
    // The lowercase spelling still finds NormalTexture, because texture names compare without
    // case, unlike parameter names.
    EXPECT_TRUE(material->HasTexture("normaltexture"));
    EXPECT_FALSE(material->HasTexture("DefaultSampler")) << "samplers are no texture slots";
    // MaterialTexture is a slot of the engine's shaders, not of this fixture, so it is absent
    // here.
    EXPECT_FALSE(material->HasTexture("MaterialTexture"));
    EXPECT_NE(material->GetPSO().myPixelShader, nullptr);
    EXPECT_NE(material->GetPSO().myInputLayout, nullptr);
    EXPECT_EQ(material->GetDesc().myPixelShader, "Fixture_Tinted_PS");
    // A newly created material starts with every byte of its parameter block at zero.
    for (std::uint8_t byte : material->GetParameterBlock())
        ASSERT_EQ(byte, 0);
}

TEST_F(MaterialCreation, ParametersAreWrittenByExactNameAndRecordedType)
{
    const auto material = Make(Desc("M_Params", "Fixture_Tinted_PS"));
    EXPECT_TRUE(material->SetParameter<Vector4f>("Tint", {0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(material->SetParameter<Vector3f>("EmissionTint", {2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(material->SetParameter<float>("EmissionStrength", 5.0f));
    const auto block = material->GetParameterBlock();
    // Eight floats, 32 bytes, lay the three values side by side, which matches the offsets 0, 16
    // and 28.
    const float expected[8] = {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    EXPECT_EQ(std::memcmp(block.data(), expected, sizeof(expected)), 0);

    Vector3f emission;
    ASSERT_TRUE(material->GetParameter<Vector3f>("EmissionTint", emission));
    EXPECT_EQ(emission, (Vector3f{2.0f, 3.0f, 4.0f}));

    // Names are case-sensitive, and a wrong type neither writes nor reads a byte.
    EXPECT_FALSE(material->SetParameter<Vector4f>("tint", {9.0f, 9.0f, 9.0f, 9.0f}));
    // The value's type must equal the recorded type: a Vector4 written to the float
    // EmissionStrength is refused, as is a float or a matrix written to Tint.
    EXPECT_FALSE(material->SetParameter<Vector4f>("EmissionStrength", {9.0f, 9.0f, 9.0f, 9.0f}));
    EXPECT_FALSE(material->SetParameter<CommonUtilities::Matrix4x4<float>>("Tint", {}));
    EXPECT_FALSE(material->SetParameter<float>("Tint", 9.0f));
    Vector4f wrong{7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(material->GetParameter<Vector4f>("EmissionTint", wrong));
    EXPECT_EQ(wrong, (Vector4f{7.0f, 7.0f, 7.0f, 7.0f}));
    // After every refused write the block is byte for byte the one captured earlier.
    EXPECT_EQ(material->GetParameterBlock(), block);
}

TEST_F(MaterialCreation, ShadersWithoutAMaterialBufferHaveNoParameters)
{
    const auto material = Make(Desc("M_Plain", "Fixture_Plain_PS"));
    EXPECT_FALSE(material->HasParameters());
    // Without a MaterialBuffer the slot is -1 and every parameter call is refused.
    EXPECT_EQ(material->GetMaterialBufferSlot(), -1);
    EXPECT_FALSE(material->SetParameter<Vector4f>("Tint", {1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(material->SetParameter<float>("EmissionStrength", 1.0f));
    Vector3f emission;
    EXPECT_FALSE(material->GetParameter<Vector3f>("EmissionTint", emission));
}

TEST_F(MaterialCreation, TextureSlotsCompareWithoutCaseAndRefuseOtherNames)
{
    const auto material = Make(Desc("M_Slots", "Fixture_Tinted_PS"));
    const auto normal = NamedTexture("T_Rock_N");
    EXPECT_TRUE(material->SetTexture("NORMALTEXTURE", normal));
    // Textures sit at the index of their register: NormalTexture is t1, so index 1.
    EXPECT_EQ(material->GetTextures()[1], normal);
    EXPECT_EQ(material->GetTexture("NormalTexture"), normal);
    EXPECT_EQ(material->GetTexture("AlbedoTexture"), nullptr) << "an empty slot";

    const auto stray = NamedTexture("T_Stray");
    // EffectsTexture is not declared by this shader, so it has no slot to take.
    EXPECT_FALSE(material->SetTexture("EffectsTexture", stray));
    // A use count of 1 means only the test holds the refused texture.
    EXPECT_EQ(stray.use_count(), 1) << "a refused texture is not kept";
    EXPECT_EQ(material->GetTexture("EffectsTexture"), nullptr);
    // Every slot except NormalTexture's stays empty.
    for (std::size_t slot = 0; slot < Material::TextureSlotCount; ++slot)
    {
        if (slot != 1)
        {
            EXPECT_EQ(material->GetTextures()[slot], nullptr) << slot;
        }
    }
}

TEST_F(MaterialCreation, ATextureAtRegister16IsSkippedWithAWarning)
{
    LogCapture log;
    const auto material = Make(Desc("M_Wide", "Fixture_Wide_PS"));
    EXPECT_TRUE(material->HasTexture("First"));
    EXPECT_TRUE(material->HasTexture("Second"));
    // Far is at t16, one past the slots 0 to 15, so it is skipped and logged.
    EXPECT_FALSE(material->HasTexture("Far"));
    EXPECT_TRUE(
        log.Contains("[ WARNING ] [GraphicsEngine] Tried to create material texture slots but max amount was "
                     "exceeded. Max number of textures per material is currently '16'! Skipping texture at slot "
                     "'16'."))
        << log.Text();
}

TEST_F(MaterialCreation, TheTexturesTheEngineBindsItselfTakeNoSlotAndNoWarning)
{
    LogCapture log;
    const auto material = Make(Desc("M_EngineBound", "Fixture_EngineBound_PS"));
    EXPECT_TRUE(material->HasTexture("Albedo"));
    // Registers t60 to t62 are bound by the engine and are skipped without a warning, while Beyond
    // at t17 is skipped with one.
    for (const char* name : {"Noise", "Environment", "Brdf", "Beyond"})
        EXPECT_FALSE(material->HasTexture(name)) << name;
    // Only the register past the slots that nothing binds is worth a line.
    EXPECT_EQ(log.Count("[ WARNING ]"), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("Skipping texture at slot '17'.")) << log.Text();

    // The engine's forward shader reads the environment and the BRDF table.
    if (HasDefaultShaders())
    {
        LogCapture forward;
        const auto lit = Make(Desc("M_ForwardLit", "Forward_Default_Lit_PS", "Default_VS"));
        EXPECT_TRUE(lit->HasTexture("AlbedoTexture"));
        EXPECT_EQ(forward.Count("[ WARNING ]"), 0u) << forward.Text();
    }
}

TEST_F(MaterialCreation, ANameAtTwoRegistersKeepsTheVertexStagesSlotWithAWarning)
{
    LogCapture log;
    const auto material = Make(Desc("M_Shared", "Fixture_Shared_PS", "Fixture_Shared_VS"));
    const auto texture = NamedTexture("T_Shared");
    ASSERT_TRUE(material->SetTexture("SharedTexture", texture));
    // The vertex stage's register t2 wins; the pixel stage's t3 stays empty and a warning names
    // the texture.
    EXPECT_EQ(material->GetTextures()[2], texture);
    EXPECT_EQ(material->GetTextures()[3], nullptr);
    EXPECT_TRUE(
        log.Contains("[ WARNING ] [GraphicsEngine] Found Texture 'SharedTexture' in multiple places when setting "
                     "up material. Only the first slot will be used!"))
        << log.Text();
}

TEST_F(MaterialCreation, DeferredWithAlphaBlendingDrawsOpaqueButKeepsItsDescription)
{
    MaterialDesc desc = Desc("M_DeferredAlpha", "Fixture_Plain_PS", "Fixture_Position_VS", 1);
    // Blend mode 1 is not opaque, which the deferred domain 1 does not allow.
    desc.myBlendMode = 1;
    LogCapture log;
    const auto material = Make(desc);
    EXPECT_TRUE(log.Contains("[ WARNING ] [GraphicsEngine] Material Domain for Material 'M_DeferredAlpha' was set to "
                             "Deferred but BlendMode was not set to Opaque. Deferred Materials only support Opaque "
                             "blending!"))
        << log.Text();
    // The pipeline gets no blend state and draws opaque, while the description still records blend
    // mode 1.
    EXPECT_EQ(material->GetPSO().myBlendState, nullptr) << "no blend state is Opaque";
    EXPECT_EQ(material->GetDesc().myBlendMode, 1);
    EXPECT_EQ(material->GetDesc(), desc);

    // The forward domain keeps its blending.
    desc.myDomain = 0;
    desc.myName = "M_ForwardAlpha";
    // In the forward domain 0 the same blend mode does produce a blend state.
    EXPECT_NE(Make(desc)->GetPSO().myBlendState, nullptr);
}

TEST_F(MaterialCreation, RefusedDescriptionsNameWhatIsWrong)
{
    const struct
    {
        MaterialDesc desc;
        const char* message;
    } cases[] = {
        {Desc("M_Domain4", "Fixture_Plain_PS", "Fixture_Position_VS", 4),
         "[  ERROR  ] [GraphicsEngine] Failed to set Material Domain '4' for Material 'M_Domain4'! Domain not "
         "specified."},
        {[] {
             MaterialDesc desc = Desc("M_NoGeometry", "Fixture_Plain_PS");
             desc.myGeometryShader = "Missing_GS";
             return desc;
         }(),
         "[  ERROR  ] [GraphicsEngine] Failed to create Material 'M_NoGeometry'! Could not get Shader Asset "
         "'Missing_GS'!"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Material material;
        EXPECT_FALSE(Engine().CreateMaterial(c.desc, material)) << c.desc.myName;
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // A refused material is left as it was: empty name and no pixel shader.
        EXPECT_EQ(material.GetName(), "") << "a refused material keeps its empty description";
        EXPECT_EQ(material.GetPSO().myPixelShader, nullptr);
    }
}

TEST_F(MaterialCreation, AnUnknownHLSLTypeIsLeftOutAndTheRestKeepTheirOffsets)
{
    LogCapture log;
    const auto material = Make(Desc("M_OddType", "Fixture_OddType_PS"));
    EXPECT_TRUE(log.Contains("[  ERROR  ] [GraphicsEngine] HLSL Type 'float2x2' not implemented!")) << log.Text();
    EXPECT_EQ(material->GetMaterialBufferSlot(), 4);
    const auto& parameters = material->GetParameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].myName, "Tint");
    EXPECT_EQ(parameters[1].myName, "Strength");
    // Rotation is dropped, yet Strength keeps offset 32 from reflection, so the bytes Rotation
    // held stay unused.
    EXPECT_EQ(parameters[1].myOffset, 32u) << "the left-out variable still takes its bytes";
    EXPECT_TRUE(material->SetParameter<float>("Strength", 2.0f));
}

TEST_F(MaterialCreation, AVariableEndingPastTheBlockIsLeftOutWithAWarning)
{
    LogCapture log;
    const auto material = Make(Desc("M_LongBuffer", "Fixture_LongBuffer_PS"));
    EXPECT_TRUE(
        log.Contains("[ WARNING ] [GraphicsEngine] MaterialBuffer variable 'Overflow' of Material 'M_LongBuffer' "
                     "ends at byte 144, past the 128-byte parameter block. It is left out!"))
        << log.Text();
    const auto& parameters = material->GetParameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[1].myName, "Second");
    // First fills bytes 0 to 63 and Second bytes 64 to 127; Overflow would need bytes 128 to 143,
    // past the block, so it alone is dropped.
    EXPECT_EQ(parameters[1].myOffset + parameters[1].mySize, 128u);
    EXPECT_FALSE(material->SetParameter<Vector4f>("Overflow", {1.0f, 1.0f, 1.0f, 1.0f}));
    CommonUtilities::Matrix4x4<float> full;
    full.myData.fill(3.0f);
    EXPECT_TRUE(material->SetParameter("Second", full));
    // The block's last byte equals the matrix's last byte, so Second reaches exactly to the end of
    // the block.
    EXPECT_EQ(material->GetParameterBlock()[127], reinterpret_cast<const std::uint8_t*>(full.GetData())[63]);
}

TEST_F(MaterialCreation, AnInstanceStartsFromItsMasterAndTheyChangeApart)
{
    const auto master = Make(Desc("M_Master", "Fixture_Tinted_PS"));
    const auto albedo = NamedTexture("T_Albedo");
    ASSERT_TRUE(master->SetTexture("AlbedoTexture", albedo));
    ASSERT_TRUE(master->SetParameter<Vector4f>("Tint", {1.0f, 0.0f, 0.0f, 1.0f}));

    Material instance;
    // The instance takes the master's description, pipeline, parameter values and texture pointers
    // under a new name.
    ASSERT_TRUE(Engine().CreateMaterialInstance(*master, "M_Master_Instance", instance));
    EXPECT_EQ(instance.GetName(), "M_Master_Instance");
    EXPECT_EQ(instance.GetDesc().myPixelShader, "Fixture_Tinted_PS");
    EXPECT_NE(instance.GetPSO().myPixelShader, nullptr);
    Vector4f tint;
    ASSERT_TRUE(instance.GetParameter<Vector4f>("Tint", tint));
    EXPECT_EQ(tint, (Vector4f{1.0f, 0.0f, 0.0f, 1.0f}));
    // The same texture pointer, found even with a lowercase name.
    EXPECT_EQ(instance.GetTexture("albedotexture"), albedo) << "textures are shared, not copied";

    // Instance and master keep separate parameter blocks and texture arrays, so changes to one
    // never reach the other.
    ASSERT_TRUE(instance.SetParameter<Vector4f>("Tint", {0.0f, 0.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(master->GetParameter<Vector4f>("Tint", tint));
    EXPECT_EQ(tint, (Vector4f{1.0f, 0.0f, 0.0f, 1.0f}));
    instance.SetTexture("AlbedoTexture", nullptr);
    EXPECT_EQ(master->GetTexture("AlbedoTexture"), albedo);

    // Made an instance of itself, a material keeps its values and its tables once.
    ASSERT_TRUE(Engine().CreateMaterialInstance(*master, "M_Master_Again", *master));
    EXPECT_EQ(master->GetName(), "M_Master_Again");
    // Still three parameters, not six, and the tint and albedo set earlier survive.
    EXPECT_EQ(master->GetParameters().size(), 3u);
    ASSERT_TRUE(master->GetParameter<Vector4f>("Tint", tint));
    EXPECT_EQ(tint, (Vector4f{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(master->GetTexture("AlbedoTexture"), albedo);
}
