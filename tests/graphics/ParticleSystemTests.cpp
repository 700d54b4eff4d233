/*
 * Drives ParticleSystem and its continuous and burst emitters through whole updates and checks the
 * particles they hold. AddEmitter picks the emitter kind from Type and sizes the particle pool. It
 * logs an error for null settings, an unknown type or a count that makes no sense. Each Update
 * steps every emitter, then removes those that report IsFinished unless they are kept alive.
 * Continuous emitters recycle a fixed pool whose members wait at negative ages before birth, while
 * a burst spawns everything at age 0 once. StopEmitter and RestartEmitter match emitters by their
 * whole name.
 */
#include "graphics/particles/BurstParticleEmitter.h"
#include "graphics/particles/ContinuousParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"

#include "foundation/ThreadPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// The emitter keeps the shared_ptr, so a test can change the settings afterwards, as the
// keep-alive test does with SpawnAmount before calling Init again.
std::shared_ptr<ParticleEmitterSettings> MakeSettings(std::uint8_t aType, const char* aName = "Test")
{
    auto settings = std::make_shared<ParticleEmitterSettings>();
    settings->Type = aType;
    settings->Name = aName;
    settings->MaterialName = "M_DoesNotExist";
    return settings;
}

std::shared_ptr<ParticleEmitterSettings> MakeContinuous(float aRate, float aLifeTime, const char* aName = "Test")
{
    auto settings = MakeSettings(ParticleEmitterSettings::Continuous, aName);
    settings->SpawnRate = aRate;
    settings->LifeTime = ParticleValue(aLifeTime);
    return settings;
}

std::shared_ptr<ParticleEmitterSettings> MakeBurst(int anAmount, float aLifeTime, const char* aName = "Test")
{
    auto settings = MakeSettings(ParticleEmitterSettings::Burst, aName);
    settings->SpawnAmount = anAmount;
    settings->LifeTime = ParticleValue(aLifeTime);
    return settings;
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    // Seeds the random draws on the test's thread so spawned values repeat from run to run.
    void SetUp() override { ParticleValue::SeedThisThread(5489); }

    ParticleEmitter& Only()
    {
        EXPECT_EQ(mySystem->GetEmitters().size(), 1u);
        return *mySystem->GetEmitters().front();
    }

    // Steps in aStep slices for aSeconds; returns the times at which particle anIndex was born
    // (its age went from negative to at least 0).
    std::vector<float> BirthTimes(std::size_t anIndex, float aSeconds, float aStep)
    {
        std::vector<float> births;
        ParticleEmitter& emitter = Only();
        // Rounding guards the step count against float division landing just under a whole number,
        // such as 9 / 0.005 coming out below 1800.
        const int steps = static_cast<int>(std::lround(aSeconds / aStep));
        for (int step = 1; step <= steps; ++step)
        {
            const float before = emitter.GetParticles()[anIndex].myAge;
            mySystem->Update(aStep);
            const float after = emitter.GetParticles()[anIndex].myAge;
            // A birth happened inside this step. Subtracting the age already gained gives the
            // exact birth time: at step 21 of 0.005 s with age 0.005, the birth was at 0.1 s.
            if (before < 0.0f && after >= 0.0f)
                births.push_back(static_cast<float>(step) * aStep - after);
        }
        return births;
    }

    // Captures log lines for the whole test so messages can be counted by their full text.
    TestSupport::LogCapture myLog;
    std::shared_ptr<ParticleSystem> mySystem = std::make_shared<ParticleSystem>();
};
} // namespace

TEST(ParticleRecordTest, NewRecordsTakeTheGrowthDefaults)
{
    std::vector<Particle> particles;
    // resize value-initialises the new records, so these are the values a grown vector starts
    // with; index 1 checks a record other than the first.
    particles.resize(2);
    const Particle& p = particles[1];
    EXPECT_EQ(p.myPosition, Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(p.myColor, Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p.myDirection, Vector3<float>(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(p.mySpeed, 0.0f);
    EXPECT_EQ(p.myAge, 0.0f);
    EXPECT_EQ(p.myLifeTime, 0.0f);
    EXPECT_EQ(p.myAngle, 0.0f);
    EXPECT_EQ(p.mySize, CommonUtilities::Vector2<float>(1.0f, 1.0f));
    EXPECT_EQ(p.myChannelMask, Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(ParticleSystemTest, StartsAtTheIdentityWithNoEmitters)
{
    EXPECT_EQ(mySystem->GetTransform(), Matrix4x4<float>::CreateIdentity());
    EXPECT_TRUE(mySystem->GetEmitters().empty());
}

TEST_F(ParticleSystemTest, AddEmitterRefusesEmptySettingsAndAnUnknownType)
{
    EXPECT_FALSE(mySystem->AddEmitter(nullptr));
    EXPECT_EQ(myLog.Count("[  ERROR  ] [GraphicsEngine] Tried to add emitter to a Particle System but Emitter Settings "
                          "was nullptr!"),
              1u)
        << myLog.Text();

    auto settings = MakeBurst(3, 1.0f, "Sparkles");
    // 2 is neither Continuous nor Burst, so the emitter is refused with an error naming its
    // settings.
    settings->Type = 2;
    EXPECT_FALSE(mySystem->AddEmitter(settings));
    EXPECT_EQ(myLog.Count("[  ERROR  ] [Asset] Invalid Type when adding emitter 'Sparkles' to Particle System!"), 1u)
        << myLog.Text();
    EXPECT_TRUE(mySystem->GetEmitters().empty());
}

TEST_F(ParticleSystemTest, TypeChoosesTheEmitterKind)
{
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f)));
    ASSERT_TRUE(mySystem->AddEmitter(MakeBurst(4, 1.0f)));
    EXPECT_NE(dynamic_cast<ContinuousParticleEmitter*>(mySystem->GetEmitters()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<BurstParticleEmitter*>(mySystem->GetEmitters()[1].get()), nullptr);
    // Each emitter records the system that created it as its owner.
    EXPECT_EQ(mySystem->GetEmitters()[0]->GetOwner(), mySystem.get());
}

TEST_F(ParticleSystemTest, ContinuousPoolCoversTheLongestLifeWithStaggeredFirstBirths)
{
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f)));
    const std::vector<Particle>& particles = Only().GetParticles();
    // The pool holds rate × lifetime particles, 10 × 2 = 20. Particle i first waits (i + 1) / 10
    // s, so births come one per 1/rate seconds: particle 0 at 0.1 s, particle 19 at 2.0 s.
    ASSERT_EQ(particles.size(), 20u);
    for (std::size_t i = 0; i < particles.size(); ++i)
        EXPECT_FLOAT_EQ(particles[i].myAge, -static_cast<float>(i + 1) / 10.0f) << i;

    auto range = MakeContinuous(10.0f, 1.0f);
    // With a lifetime range, the pool is sized by the longest life: 10 × 3 = 30.
    range->LifeTime = ParticleValue(1.0f, 3.0f);
    // Built directly instead of through AddEmitter, so Init has to be called by hand to size the
    // pool.
    ContinuousParticleEmitter ranged(range, mySystem.get());
    ranged.Init();
    EXPECT_EQ(ranged.GetParticles().size(), 30u);
}

TEST_F(ParticleSystemTest, ContinuousParticlesRepeatAfterLifePlusTheirIndexWait)
{
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f)));
    // Each death loses less than one step, so the times hold to a step per cycle.
    const float step = 0.005f;
    // Particle 0 lives 2 s, then waits its own 0.1 s again, a cycle of 2.1 s. That gives births at
    // 0.1, 2.2, 4.3, 6.4 and 8.5 s, five within 9 s, with the tolerance growing by one step per
    // cycle.
    const std::vector<float> first = BirthTimes(0, 9.0f, step);
    ASSERT_EQ(first.size(), 5u);
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_NEAR(first[k], 0.1f + 2.1f * static_cast<float>(k), step * static_cast<float>(k + 1)) << k;

    // A fresh system restarts the clock at zero for the second particle.
    mySystem = std::make_shared<ParticleSystem>();
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f)));
    // Particle 19 waits 2.0 s between lives, a cycle of 4 s, so it is born at 2, 6 and 10 s: three
    // births within 10.5 s.
    const std::vector<float> last = BirthTimes(19, 10.5f, step);
    ASSERT_EQ(last.size(), 3u);
    for (std::size_t k = 0; k < last.size(); ++k)
        EXPECT_NEAR(last[k], 2.0f + 4.0f * static_cast<float>(k), step * static_cast<float>(k + 1)) << k;
}

TEST_F(ParticleSystemTest, ContinuousStartValuesAreDrawnAtDeathAndAgainAtBirth)
{
    auto settings = MakeContinuous(10.0f, 2.0f);
    // An offset range of 0 to 1000 makes each redraw show up as a changed position.
    settings->SpawnOffset.X = ParticleValue(0.0f, 1000.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    const Particle& p = Only().GetParticles()[0];
    const float atInit = p.myPosition.x;

    // At 0.05 s particle 0 still waits at age -0.05, so the values drawn at Init stand.
    mySystem->Update(0.05f);
    EXPECT_EQ(p.myPosition.x, atInit) << "waiting particles keep their values";
    mySystem->Update(0.1f); // born at 0.1 s
    const float atBirth = p.myPosition.x;
    EXPECT_NE(atBirth, atInit);
    mySystem->Update(1.0f);
    EXPECT_EQ(p.myPosition.x, atBirth) << "speed 0: a living particle stays";
    // A total of 2.15 s puts the age at 2.05, past the 2 s life. The particle dies, returns to a
    // negative age and draws new start values at once.
    mySystem->Update(1.0f); // dies at 2.1 s
    ASSERT_LT(p.myAge, 0.0f);
    const float atDeath = p.myPosition.x;
    EXPECT_NE(atDeath, atBirth);
    // Having died at 2.1 s and waited 0.1 s, it is born again at 2.2 s inside this step and draws
    // once more.
    mySystem->Update(0.2f); // born again
    ASSERT_GE(p.myAge, 0.0f);
    EXPECT_NE(p.myPosition.x, atDeath);
}

TEST_F(ParticleSystemTest, ABornParticleHasMovedExactlyForTheTimeSinceItsBirth)
{
    auto settings = MakeContinuous(10.0f, 2.0f);
    settings->VelocityDir = {1.0f, 0.0f, 0.0f};
    settings->VelocitySpeed = ParticleValue(100.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    const std::vector<Particle>& particles = Only().GetParticles();

    // After 0.25 s, particle 0 (born at 0.1 s) is 0.15 s old at x = 15, particle 1 (born at 0.2 s)
    // is 0.05 s old at x = 5, and particle 2 waits until 0.3 s.
    mySystem->Update(0.25f); // particle 0 born 0.15 s ago, particle 1 0.05 s ago, particle 2 waits
    EXPECT_FLOAT_EQ(particles[0].myAge, 0.15f);
    EXPECT_FLOAT_EQ(particles[0].myPosition.x, 100.0f * particles[0].myAge);
    EXPECT_FLOAT_EQ(particles[1].myPosition.x, 100.0f * particles[1].myAge);
    EXPECT_LT(particles[2].myAge, 0.0f);
    EXPECT_EQ(particles[2].myPosition.x, 0.0f);
    // w stays 1, so the position remains a point.
    EXPECT_EQ(particles[0].myPosition.w, 1.0f);

    // At 0.5 s particle 0 is 0.4 s old, so x = 40: motion counts only the time since birth, not
    // the part of a step spent waiting.
    mySystem->Update(0.25f);
    EXPECT_FLOAT_EQ(particles[0].myPosition.x, 40.0f);
    EXPECT_FLOAT_EQ(particles[2].myPosition.x, 100.0f * particles[2].myAge);
}

TEST_F(ParticleSystemTest, BurstFiresOnceAgesEveryParticleAndFinishesWhenAllHaveDied)
{
    auto settings = MakeBurst(3, 1.0f);
    settings->VelocityDir = {0.0f, 1.0f, 0.0f};
    settings->VelocitySpeed = ParticleValue(10.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    ParticleEmitter& emitter = Only();
    ASSERT_EQ(emitter.GetParticles().size(), 3u);
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(p.myAge, 0.0f);

    // A burst spawns every particle at age 0 in Init, so after 0.5 s at speed 10 upward, y = 5.
    mySystem->Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].myPosition.y, 5.0f);
    EXPECT_FALSE(emitter.IsFinished());
    mySystem->Update(0.75f); // all dead: not moved, finished, removed by this update
    // The finished check follows the step within the same Update, so the emitter is gone before
    // any further call.
    EXPECT_TRUE(mySystem->GetEmitters().empty());
}

TEST_F(ParticleSystemTest, BurstDeadParticlesKeepAgeingAndKeepAliveFiresAgainThroughInit)
{
    auto settings = MakeBurst(2, 1.0f);
    settings->VelocityDir = {0.0f, 1.0f, 0.0f};
    settings->VelocitySpeed = ParticleValue(10.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    ParticleEmitter& emitter = Only();
    // Keep-alive stops the system from removing the emitter once it finishes.
    emitter.SetKeepAlive(true);

    // The first 1.5 s step already passes the 1 s life, so the particles die without moving, yet
    // they keep ageing, to 2.5 s.
    mySystem->Update(1.5f);
    mySystem->Update(1.0f);
    ASSERT_EQ(mySystem->GetEmitters().size(), 1u) << "kept alive";
    EXPECT_FALSE(emitter.IsFinished());
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].myAge, 2.5f);
    EXPECT_EQ(emitter.GetParticles()[0].myPosition.y, 0.0f) << "a dead particle does not move";

    settings->SpawnAmount = 4;
    // Init reads the shared settings again, so the changed SpawnAmount rebuilds a fresh burst of 4
    // at age 0.
    emitter.Init();
    ASSERT_EQ(emitter.GetParticles().size(), 4u);
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(p.myAge, 0.0f);
    mySystem->Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.GetParticles()[3].myPosition.y, 5.0f);
}

TEST_F(ParticleSystemTest, BurstOfNoParticlesIsFinishedAtItsFirstUpdateUnlessKeptAlive)
{
    auto empty = MakeBurst(0, 1.0f);
    BurstParticleEmitter alone(empty, mySystem.get());
    alone.Init();
    // Finishing is only decided in Update, so an empty burst is not yet finished right after Init.
    EXPECT_FALSE(alone.IsFinished());
    alone.Update(0.0f);
    EXPECT_TRUE(alone.IsFinished());

    ASSERT_TRUE(mySystem->AddEmitter(empty));
    // Added to a system, the same empty burst is removed at the first update.
    mySystem->Update(0.016f);
    EXPECT_TRUE(mySystem->GetEmitters().empty());

    ASSERT_TRUE(mySystem->AddEmitter(empty));
    // Kept alive, it stays even though it is finished.
    Only().SetKeepAlive(true);
    mySystem->Update(0.016f);
    EXPECT_EQ(mySystem->GetEmitters().size(), 1u);
}

TEST_F(ParticleSystemTest, StoppingABurstChangesNothing)
{
    auto settings = MakeBurst(1, 1.0f, "Puff");
    settings->VelocityDir = {1.0f, 0.0f, 0.0f};
    settings->VelocitySpeed = ParticleValue(10.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    // Stopping a burst only sets the flag; its particle still moves and ages, 10 × 0.5 = 5.
    mySystem->StopEmitter("Puff");
    ParticleEmitter& emitter = Only();
    EXPECT_TRUE(emitter.IsStopped());
    mySystem->Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].myPosition.x, 5.0f);
    // RestartEmitter clears the flag without calling Init.
    mySystem->RestartEmitter("Puff");
    EXPECT_FALSE(emitter.IsStopped());
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].myAge, 0.5f) << "restart respawns nothing";
    // Age 1.25 passes the 1 s life, so the burst finishes and is removed.
    mySystem->Update(0.75f);
    EXPECT_TRUE(mySystem->GetEmitters().empty());
}

TEST_F(ParticleSystemTest, StoppedContinuousEmitterFreezesTheWaitingAndLetsTheLivingRunOut)
{
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f, "Trail")));
    // Two emitters share the name Trail, so one StopEmitter call is seen to reach both.
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f, "Trail")));
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 2.0f, "Other")));
    for (int i = 0; i < 21; ++i)
        mySystem->Update(0.05f); // 1.05 s: particles 0–9 alive, 10–19 waiting

    mySystem->StopEmitter("Trail");
    // Names are matched whole, so a prefix or a longer name stops nothing.
    mySystem->StopEmitter("Trai");
    mySystem->StopEmitter("Trail2");
    const auto& emitters = mySystem->GetEmitters();
    EXPECT_TRUE(emitters[0]->IsStopped());
    EXPECT_TRUE(emitters[1]->IsStopped());
    EXPECT_FALSE(emitters[2]->IsStopped());

    // A copy, because the reference taken below sees the same vector after it changes.
    const std::vector<Particle> before = emitters[0]->GetParticles();
    // Three more seconds let every living particle, at most 0.95 s old, outlive its 2 s life.
    for (int i = 0; i < 60; ++i)
        mySystem->Update(0.05f); // 3 s more
    const std::vector<Particle>& after = emitters[0]->GetParticles();
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        // While stopped, waiting particles keep their exact negative age, and living ones age out
        // without being recycled.
        if (before[i].myAge < 0.0f)
            EXPECT_EQ(after[i].myAge, before[i].myAge) << "waiting particle " << i << " froze";
        else
            EXPECT_GE(after[i].myAge, after[i].myLifeTime) << "living particle " << i << " ran out, not respawned";
    }
    // Particle 9 was born at 1.0 s and particle 10 waits for 1.1 s, the split the checks above
    // rely on.
    EXPECT_GE(before[9].myAge, 0.0f);
    EXPECT_LT(before[10].myAge, 0.0f);
    EXPECT_EQ(mySystem->GetEmitters().size(), 3u) << "a continuous emitter never finishes";

    mySystem->RestartEmitter("Nothing");
    EXPECT_TRUE(emitters[0]->IsStopped());
    // Restart sends each run-out particle back to its first wait of -(i + 1) / 10 s, while frozen
    // particles keep their age.
    mySystem->RestartEmitter("Trail");
    EXPECT_FALSE(emitters[0]->IsStopped());
    const std::vector<Particle>& restarted = emitters[0]->GetParticles();
    for (std::size_t i = 0; i < restarted.size(); ++i)
    {
        if (before[i].myAge < 0.0f)
            EXPECT_EQ(restarted[i].myAge, before[i].myAge) << i;
        else
            EXPECT_FLOAT_EQ(restarted[i].myAge, -static_cast<float>(i + 1) / 10.0f) << i;
    }
}

TEST_F(ParticleSystemTest, ParticlesSpawnAtTheSystemAndStayInWorldSpace)
{
    auto settings = MakeBurst(1, 5.0f);
    settings->SpawnOffset = {10.0f, 0.0f, 0.0f};
    // With the system at y = 100, a spawn offset of 10 in x lands at (10, 100, 0), so offsets are
    // placed through the system's transform.
    mySystem->SetTransform(Matrix4x4<float>::CreateTranslation({0.0f, 100.0f, 0.0f}));
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    const Particle& p = Only().GetParticles()[0];
    EXPECT_EQ(p.myPosition, Vector4<float>(10.0f, 100.0f, 0.0f, 1.0f));

    // Moving the system later leaves spawned particles where they are: positions are in world
    // space, and speed 0 keeps them still.
    mySystem->SetTransform(Matrix4x4<float>::CreateTranslation({0.0f, 500.0f, 0.0f}));
    mySystem->Update(0.5f);
    EXPECT_EQ(p.myPosition, Vector4<float>(10.0f, 100.0f, 0.0f, 1.0f));
}

TEST_F(ParticleSystemTest, ConstantGravityIsAVelocity)
{
    auto settings = MakeBurst(1, 5.0f);
    // Gravity is added as a constant velocity: after 1 s at -10 the drop is 10, where an
    // acceleration would give 5.
    settings->ConstantGravity.Y = -10.0f;
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    const Particle& p = Only().GetParticles()[0];
    mySystem->Update(0.5f);
    mySystem->Update(0.5f);
    EXPECT_FLOAT_EQ(p.myPosition.y, -10.0f);
}

TEST_F(ParticleSystemTest, ADirectionCurveIsTurnedAtSpawnAndFollowedUnturnedAfterwards)
{
    auto settings = MakeBurst(1, 5.0f);
    settings->UseVelocityDirCurve = true;
    AddCurveKey(settings->VelocityDirCurve, 0.0f, Vector3<float>(1.0f, 0.0f, 0.0f));
    settings->VelocitySpeed = ParticleValue(10.0f);
    // A quarter turn about Y sends the x axis to ±z.
    const Matrix4x4<float> turn = Matrix4x4<float>::CreateRotationAroundY(std::numbers::pi_v<float> / 2.0f);
    mySystem->SetTransform(turn);
    // At spawn the curve's direction is turned by the system's rotation.
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    const Particle& p = Only().GetParticles()[0];
    const Vector3<float> turned = turn.TransformDirection({1.0f, 0.0f, 0.0f});
    ASSERT_GT(std::abs(turned.z), 0.99f);
    EXPECT_FLOAT_EQ(p.myDirection.x, turned.x);
    EXPECT_FLOAT_EQ(p.myDirection.z, turned.z);

    // On update the curve value is used as it stands, so the direction is back to (1, 0, 0) and
    // the particle moves 10 × 0.5 = 5 in x.
    mySystem->Update(0.5f);
    EXPECT_EQ(p.myDirection, Vector3<float>(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.myPosition.x, 5.0f);
}

TEST_F(ParticleSystemTest, ASpawnDirectionIsNotNormalisedAfterTheSystemsScale)
{
    auto settings = MakeBurst(1, 5.0f);
    settings->VelocityDir = {0.0f, 3.0f, 0.0f};
    // (0, 3, 0) normalises to (0, 1, 0), and the scale of 2 then makes it (0, 2, 0), left at
    // length 2.
    mySystem->SetTransform(Matrix4x4<float>::CreateScale({2.0f, 2.0f, 2.0f}));
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    EXPECT_EQ(Only().GetParticles()[0].myDirection, Vector3<float>(0.0f, 2.0f, 0.0f));
}

TEST_F(ParticleSystemTest, UpdateRemovesEveryFinishedEmitterAndKeepsTheOrderOfTheRest)
{
    // A, C and E are empty bursts that finish at the first update, B lives 10 s and D is
    // continuous, so only B and D remain, in that order.
    ASSERT_TRUE(mySystem->AddEmitter(MakeBurst(0, 1.0f, "A")));
    ASSERT_TRUE(mySystem->AddEmitter(MakeBurst(1, 10.0f, "B")));
    ASSERT_TRUE(mySystem->AddEmitter(MakeBurst(0, 1.0f, "C")));
    ASSERT_TRUE(mySystem->AddEmitter(MakeContinuous(10.0f, 1.0f, "D")));
    ASSERT_TRUE(mySystem->AddEmitter(MakeBurst(0, 1.0f, "E")));
    mySystem->Update(0.1f);
    const auto& emitters = mySystem->GetEmitters();
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0]->GetSettings()->Name, "B");
    EXPECT_EQ(emitters[1]->GetSettings()->Name, "D");
}

TEST_F(ParticleSystemTest, FinishedEmittersSideBySideAreAllRemoved)
{
    // "F" a burst of nothing, finished at its first update; "K" a kept continuous emitter. A
    // removal that skipped the neighbour of one it erased would leave an "F" behind.
    for (const std::string layout : {"FF", "FFF", "FFK", "KFF", "FFKFFFKFF", "KFFK", "FKFFKF"})
    {
        SCOPED_TRACE(layout);
        mySystem = std::make_shared<ParticleSystem>();
        std::vector<std::string> names;
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < layout.size(); ++i)
        {
            // Names carry the index so repeated letters can be told apart.
            names.push_back(std::string(1, layout[i]) + std::to_string(i));
            const auto settings = layout[i] == 'F' ? MakeBurst(0, 1.0f) : MakeContinuous(10.0f, 1.0f);
            settings->Name = names.back();
            ASSERT_TRUE(mySystem->AddEmitter(settings));
            if (layout[i] == 'K')
                kept.push_back(names.back());
        }
        mySystem->Update(0.1f);
        std::vector<std::string> left;
        for (const auto& emitter : mySystem->GetEmitters())
            left.push_back(emitter->GetSettings()->Name);
        EXPECT_EQ(left, kept);
    }
}

TEST_F(ParticleSystemTest, AMissingMaterialWarnsAndTheEmitterStillSimulates)
{
    auto settings = MakeBurst(1, 5.0f);
    settings->MaterialName = "M_VFX_Nowhere";
    settings->VelocityDir = {0.0f, 0.0f, 1.0f};
    settings->VelocitySpeed = ParticleValue(4.0f);
    ASSERT_TRUE(mySystem->AddEmitter(settings));
    EXPECT_EQ(myLog.Count("[ WARNING ] [GraphicsEngine] Could not load Material Asset 'M_VFX_Nowhere' for Particle "
                          "Emitter! This Particle Emitter will not work and won't be visible."),
              1u)
        << myLog.Text();
    // Without a material the emitter still moves its particle, 4 × 0.5 = 2 in z.
    EXPECT_EQ(Only().GetMaterial(), nullptr);
    mySystem->Update(0.5f);
    EXPECT_FLOAT_EQ(Only().GetParticles()[0].myPosition.z, 2.0f);
}

TEST_F(ParticleSystemTest, ParticleCountsThatMakeNoSenseGiveNoParticlesAndAnError)
{
    struct Case
    {
        const char* myName;
        std::shared_ptr<ParticleEmitterSettings> mySettings;
    };
    auto negativeLife = MakeContinuous(10.0f, 1.0f, "NegativeLife");
    negativeLife->LifeTime = ParticleValue(-3.0f, -1.0f);
    // A negative or over-a-million burst, a NaN, negative or infinite rate, and a negative
    // lifetime each give an empty pool and one error, yet AddEmitter still succeeds.
    const Case cases[] = {
        {"NegativeAmount", MakeBurst(-5, 1.0f, "NegativeAmount")},
        {"HugeAmount", MakeBurst(2000000, 1.0f, "HugeAmount")},
        {"NaNRate", MakeContinuous(std::numeric_limits<float>::quiet_NaN(), 1.0f, "NaNRate")},
        {"NegativeRate", MakeContinuous(-10.0f, 2.0f, "NegativeRate")},
        {"InfiniteRate", MakeContinuous(std::numeric_limits<float>::infinity(), 2.0f, "InfiniteRate")},
        {"NegativeLife", negativeLife},
    };
    for (const Case& c : cases)
    {
        // A capture per case, so each error is counted once against its own emitter.
        TestSupport::LogCapture log;
        ASSERT_TRUE(mySystem->AddEmitter(c.mySettings)) << c.myName;
        EXPECT_TRUE(mySystem->GetEmitters().back()->GetParticles().empty()) << c.myName;
        EXPECT_EQ(log.Count("[  ERROR  ] [GraphicsEngine] Particle Emitter '" + std::string(c.myName) + "' asked for"),
                  1u)
            << c.myName << "\n"
            << log.Text();
    }
    mySystem->Update(0.1f); // nothing to step; the bursts finish
    // The two bursts have nothing to spawn, finish and are removed; the four continuous emitters
    // stay.
    EXPECT_EQ(mySystem->GetEmitters().size(), 4u);

    // A million is still allowed.
    BurstParticleEmitter largest(MakeBurst(1000000, 1.0f), mySystem.get());
    largest.Init();
    EXPECT_EQ(largest.GetParticles().size(), 1000000u);
}

TEST_F(ParticleSystemTest, EmittersOfOneAssetAddedOnPoolWorkersWhileTheMainThreadUpdates)
{
    // shared is used by the main system and by every worker at once, so draws and pool sizing from
    // one settings object run on several threads together.
    auto shared = MakeContinuous(20.0f, 1.0f, "Shared");
    shared->SpawnOffset.X = ParticleValue(-5.0f, 5.0f);
    shared->LifeTime = ParticleValue(0.5f, 1.0f);
    auto burst = MakeBurst(50, 1.0f, "SharedBurst");
    burst->Color.R = ParticleValue(0.0f, 1.0f);

    ASSERT_TRUE(mySystem->AddEmitter(shared));
    // Three workers build twelve systems while the main thread keeps updating the system that
    // already holds shared.
    CommonUtilities::ThreadPool pool(3);
    std::vector<std::shared_ptr<ParticleSystem>> built(12);
    std::vector<CommonUtilities::Task<bool>> tasks;
    for (std::size_t i = 0; i < built.size(); ++i)
    {
        tasks.push_back(pool.AddTask([&built, i, shared, burst] {
            auto system = std::make_shared<ParticleSystem>();
            const bool ok = system->AddEmitter(shared) && system->AddEmitter(burst);
            built[i] = system;
            return ok;
        }));
    }
    for (int frame = 0; frame < 200; ++frame)
        mySystem->Update(0.01f);
    for (CommonUtilities::Task<bool>& task : tasks)
        EXPECT_TRUE(task.GetResult());
    for (const std::shared_ptr<ParticleSystem>& system : built)
    {
        ASSERT_EQ(system->GetEmitters().size(), 2u);
        // A rate of 20 times the longest life of 1.0 gives 20 particles; the burst gives its 50.
        EXPECT_EQ(system->GetEmitters()[0]->GetParticles().size(), 20u);
        EXPECT_EQ(system->GetEmitters()[1]->GetParticles().size(), 50u);
    }
}

// Emitters move their particles in batches and find where an age falls among the keys once for
// all curves keyed at the same times. Whatever the curves' keys, every particle updated in a step
// holds exactly each curve's value at its normalised age and has moved by exactly its direction
// and speed; counts that are not whole batches included.
TEST_F(ParticleSystemTest, EveryUpdatedParticleHoldsItsCurvesValuesExactlyWhateverTheirKeys)
{
    using CommonUtilities::Vector2;
    struct Row
    {
        const char* situation;
        bool burst;
        // Key times of colour, size, angle, direction and speed; an empty list is a curve in use
        // without keys, a null one a curve not in use.
        std::vector<std::vector<float>> times;
    };
    const std::vector<float> thirds = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const std::vector<float> ends = {0.0f, 1.0f};
    const std::vector<Row> rows = {
        {"all keyed alike, burst", true, {thirds, thirds, thirds, thirds, thirds}},
        {"all keyed alike, continuous", false, {thirds, thirds, thirds, thirds, thirds}},
        {"all keyed apart", false, {thirds, ends, {0.1f, 0.5f}, {0.25f, 0.75f, 0.9f}, {0.0f, 0.3f, 0.6f, 0.61f, 1.0f}}},
        {"the first apart from the rest", true, {{0.2f, 0.8f}, thirds, thirds, thirds, thirds}},
        {"two pairs and one alone", false, {ends, thirds, ends, {0.5f}, thirds}},
        {"a curve in use without keys", true, {thirds, {}, thirds, {}, thirds}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.situation);
        mySystem = std::make_shared<ParticleSystem>();
        // The pools hold 150 (burst) or 150 × 2 = 300 (continuous, longest life 2) particles.
        // Neither is a multiple of 64, as the assert below checks, so a partly filled batch is
        // always in play.
        auto settings = row.burst ? MakeBurst(150, 2.0f) : MakeContinuous(150.0f, 1.0f);
        settings->LifeTime = ParticleValue(0.5f, 2.0f);
        settings->ConstantGravity.Y = -20.0f;
        settings->VelocitySpeed = ParticleValue(50.0f, 150.0f);
        settings->VelocityDir = {ParticleValue(-1.0f, 1.0f), ParticleValue(1.0f), ParticleValue(-1.0f, 1.0f)};
        // The indexes follow the order of Row::times: colour, size, angle, direction, speed.
        bool* const uses[] = {&settings->UseColorCurve, &settings->UseSizeCurve, &settings->UseAngleRadCurve,
                              &settings->UseVelocityDirCurve, &settings->UseVelocitySpeedCurve};
        for (std::size_t curve = 0; curve < row.times.size(); ++curve)
        {
            *uses[curve] = true;
            for (std::size_t k = 0; k < row.times[curve].size(); ++k)
            {
                const float t = row.times[curve][k];
                // Values differ by key and by curve, so no two curves share values by chance; for
                // example, curve 2's second key gives (1 + 2) × 3 − 4 = 5.
                const float v = static_cast<float>(k + curve) * 3.0f - 4.0f;
                switch (curve)
                {
                case 0:
                    AddCurveKey(settings->ColorCurve, t, Vector4<float>(v, 1.0f - v, 0.5f * v, 1.0f));
                    break;
                case 1:
                    AddCurveKey(settings->SizeCurve, t, Vector2<float>(5.0f + v, 7.0f - v));
                    break;
                case 2:
                    AddCurveKey(settings->AngleRadCurve, t, v * 0.7f);
                    break;
                case 3:
                    AddCurveKey(settings->VelocityDirCurve, t, Vector3<float>(v, 1.0f, -0.5f * v));
                    break;
                default:
                    AddCurveKey(settings->VelocitySpeedCurve, t, 100.0f + 20.0f * v);
                    break;
                }
            }
        }
        ASSERT_TRUE(mySystem->AddEmitter(settings));
        const std::vector<Particle>& particles = Only().GetParticles();
        ASSERT_GT(particles.size() % 64u, 0u);
        int checked = 0;
        for (int step = 0; step < 40; ++step)
        {
            constexpr float dt = 1.0f / 30.0f;
            // A copy of the particles before the step keeps each one's old age and position.
            const std::vector<Particle> before = particles;
            mySystem->Update(dt);
            for (std::size_t i = 0; i < particles.size(); ++i)
            {
                const Particle& p = particles[i];
                if (p.myAge < 0.0f || p.myAge >= p.myLifeTime)
                    continue; // waiting or (in a burst) dead: not updated
                // Normalised age: for example, 0.3 s into a 0.6 s life gives 0.5.
                const float t = p.myAge / p.myLifeTime;
                EXPECT_EQ(p.myColor, EvaluateCurve(settings->ColorCurve, t)) << "particle " << i << " step " << step;
                EXPECT_EQ(p.mySize, EvaluateCurve(settings->SizeCurve, t)) << "particle " << i << " step " << step;
                EXPECT_EQ(p.myAngle, EvaluateCurve(settings->AngleRadCurve, t)) << "particle " << i << " step " << step;
                // The stored direction is the curve's value normalised.
                EXPECT_EQ(p.myDirection, EvaluateCurve(settings->VelocityDirCurve, t).GetNormalized())
                    << "particle " << i << " step " << step;
                EXPECT_EQ(p.mySpeed, EvaluateCurve(settings->VelocitySpeedCurve, t))
                    << "particle " << i << " step " << step;
                // Motion is checked only for a particle alive across the whole step, because one
                // born or reborn inside the step moved for just part of it.
                if (before[i].myAge >= 0.0f && p.myAge == before[i].myAge + dt)
                {
                    // Lived through the whole step: moved by exactly this step's velocity.
                    EXPECT_EQ(p.myPosition.x, before[i].myPosition.x + (p.myDirection.x * p.mySpeed) * dt);
                    // Gravity of -20 acts on y only. The comparison is exact, so the emitter must
                    // compute in this same order of operations.
                    EXPECT_EQ(p.myPosition.y, before[i].myPosition.y + (p.myDirection.y * p.mySpeed - 20.0f) * dt);
                    EXPECT_EQ(p.myPosition.z, before[i].myPosition.z + (p.myDirection.z * p.mySpeed) * dt);
                }
                ++checked;
            }
            // Stops at the first failing step, so one fault does not flood the output with
            // thousands of particle reports.
            if (::testing::Test::HasFailure())
                return;
        }
        // Guards against a setup in which hardly any particle was alive to check.
        EXPECT_GT(checked, 1000);
    }
}
