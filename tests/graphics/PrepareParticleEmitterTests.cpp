// The particle emitter's vertex buffer, made by the engine at the first draw.

#include "GraphicsEngineTestSupport.h"

#include "graphics/assets/MaterialAsset.h"
#include "graphics/particles/ContinuousParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/rhi/GPUBuffer.h"

#include <memory>

namespace
{
// An emitter handed its material directly, as a registry with the material asset would.
class MaterialEmitter : public ContinuousParticleEmitter
{
public:
    using ContinuousParticleEmitter::ContinuousParticleEmitter;
    // Sets the protected material directly; the tests call it again after every Init.
    void GiveMaterial(std::shared_ptr<MaterialAsset> aMaterial) { myMaterial = std::move(aMaterial); }
};

class PrepareParticleEmitterTest : public GraphicsTest::EngineSuite
{
protected:
    void SetUp() override
    {
        GraphicsTest::EngineSuite::SetUp();
        // Fixes ParticleValue draws made on this thread to a known sequence.
        ParticleValue::SeedThisThread(5489);
        // A spawn rate of 10 with a constant lifetime of 2 gives the 20 particles the first test
        // asserts.
        mySettings->SpawnRate = 10.0f;
        mySettings->LifeTime = ParticleValue(2.0f);
        mySettings->MaterialName = "M_VFX_Dust";
        myMaterial->myName = "M_VFX_Dust";
    }

    // Shared with the emitter, so changing SpawnRate and calling Init again takes effect.
    std::shared_ptr<ParticleEmitterSettings> mySettings = std::make_shared<ParticleEmitterSettings>();
    std::shared_ptr<MaterialAsset> myMaterial = std::make_shared<MaterialAsset>();
    ParticleSystem mySystem;
};
} // namespace

TEST_F(PrepareParticleEmitterTest, MakesOneBufferOfTheParticlesNamedAfterTheMaterial)
{
    MaterialEmitter emitter(mySettings, &mySystem);
    emitter.Init();
    emitter.GiveMaterial(myMaterial);
    ASSERT_EQ(emitter.GetParticles().size(), 20u);

    TestSupport::LogCapture log;
    ASSERT_TRUE(Engine().PrepareParticleEmitter(emitter)) << log.Text();
    const GPUBuffer& buffer = emitter.GetVertexBuffer();
    EXPECT_TRUE(buffer.IsValid());
    // The buffer is named after the material with "_Particle_VX" appended.
    EXPECT_EQ(buffer.myName, "M_VFX_Dust_Particle_VX");
    EXPECT_EQ(buffer.myType, GPUBufferType::Vertex);
    // 84 bytes per particle, so 20 particles take 1680 bytes.
    EXPECT_EQ(buffer.myStride, 84u);
    EXPECT_EQ(buffer.myByteSize, 20u * 84u);

    // Sized once: a later, larger array keeps the first buffer.
    const auto object = buffer.myBuffer;
    // A higher rate gives a larger array at the next Init, yet the buffer keeps its first size of
    // 1680 bytes.
    mySettings->SpawnRate = 20.0f;
    emitter.Init();
    emitter.GiveMaterial(myMaterial);
    EXPECT_TRUE(Engine().PrepareParticleEmitter(emitter));
    EXPECT_EQ(emitter.GetVertexBuffer().myBuffer, object);
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 20u * 84u);
    // Neither prepare logged anything containing "prepare", which both warnings this suite checks
    // for contain.
    EXPECT_EQ(log.Count("prepare"), 0u) << log.Text();
}

TEST_F(PrepareParticleEmitterTest, WithoutAMaterialItWarnsAtEveryAttempt)
{
    MaterialEmitter emitter(mySettings, &mySystem);
    emitter.Init(); // the material is not found
    TestSupport::LogCapture log;
    EXPECT_FALSE(Engine().PrepareParticleEmitter(emitter));
    // The failure is not remembered: each call warns again and returns false.
    EXPECT_FALSE(Engine().PrepareParticleEmitter(emitter));
    EXPECT_EQ(
        log.Count("[ WARNING ] [GraphicsEngine] Particle Emitter could not be prepared for rendering! No Material "
                  "Asset is set!"),
        2u)
        << log.Text();
    EXPECT_FALSE(emitter.GetVertexBuffer().IsValid());
}

TEST_F(PrepareParticleEmitterTest, AnEmitterWithoutParticlesGetsNoBufferAndTriesAgainLater)
{
    // A rate of 0 gives no particles.
    mySettings->SpawnRate = 0.0f;
    MaterialEmitter emitter(mySettings, &mySystem);
    emitter.Init();
    emitter.GiveMaterial(myMaterial);
    ASSERT_TRUE(emitter.GetParticles().empty());

    TestSupport::LogCapture log;
    EXPECT_FALSE(Engine().PrepareParticleEmitter(emitter));
    // The warning names the buffer after the material even though no buffer was made.
    EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Could not prepare Particle Emitter 'M_VFX_Dust_Particle_VX' for "
                        "rendering! Vertex Buffer not valid."),
              1u)
        << log.Text();
    EXPECT_FALSE(emitter.GetVertexBuffer().IsValid());

    // A rate of 5 with a lifetime of 2 gives 10 particles, so the retry makes a 10 × 84 = 840-byte
    // buffer.
    mySettings->SpawnRate = 5.0f;
    emitter.Init();
    emitter.GiveMaterial(myMaterial);
    EXPECT_TRUE(Engine().PrepareParticleEmitter(emitter));
    EXPECT_EQ(emitter.GetVertexBuffer().myByteSize, 10u * 84u);
}
