/*
 * Tests flying projectiles in a player scene: straight flight, homing limited by a homing time,
 * one burst per solid shape hit with a single destroy, passing through triggers, killing the
 * player, and one impact sound per hit. Each test starts the player fixture's scene with a floor.
 * Shoot then builds a ball carrying a destroy probe and the projectile. Bursts counts objects
 * named ProjectileBurst, and BallAlive checks both that the ball is still in the manager and that
 * it is not marked destroyed.
 */
#include "PlayerTestSupport.h"

#include "audio/AudioGlobals.h"
#include "audio/AudioManager.h"
#include "audio/AudioTestSupport.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "gameplay/watcher/ProjectileComponent.h"

using namespace PlayerTest;

namespace
{
// Counts the destroy passes of its object.
class ProjectileDestroyProbe : public Component
{
public:
    // The count lives in the fixture, so it is still readable after the probe's object is gone.
    explicit ProjectileDestroyProbe(int& aCount) : myCount(aCount) { SetPasses(0); }
    void OnDestroy() override { ++myCount; }

private:
    int& myCount;
};

class ProjectileTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        Start();
        Floor();
    }
    // At aPosition, flying along +X at the watcher's 1500 cm/s unless told.
    ProjectileComponent* Shoot(const Vector3f& aPosition, GameObject* aTarget, float aSpeed = 1500.0f)
    {
        myBall = Create("EnemyProjectile");
        myBall->AddTag("EnemyProjectile");
        myBall->GetTransform().SetPosition(aPosition);
        // The probe goes on before the projectile, so the ball's destroy pass reaches it.
        myBall->AddComponent<ProjectileDestroyProbe>(myDestroys);
        auto* projectile = myBall->AddComponent<ProjectileComponent>();
        projectile->SetSpeed(aSpeed);
        projectile->SetDirection({1.0f, 0.0f, 0.0f});
        projectile->SetTarget(aTarget);
        // Scaled after setup. The straight-flight test checks that the scale does not change the
        // distance flown.
        myBall->GetTransform().SetScale({0.5f, 0.5f, 0.5f});
        return projectile;
    }
    std::size_t Bursts() const
    {
        std::size_t count = 0;
        for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
            count += object->GetName() == "ProjectileBurst" ? 1u : 0u;
        return count;
    }
    bool BallAlive() const
    {
        const auto& objects = myScene->GetGameObjectManager()->GetGameObjects();
        // Membership is checked first, so IsDestroyed is never called on a ball the manager has
        // already removed.
        return std::find(objects.begin(), objects.end(), myBall) != objects.end() && !myBall->IsDestroyed();
    }

    GameObject* myBall = nullptr;
    int myDestroys = 0;
};
} // namespace

TEST_F(ProjectileTest, FliesStraightWithoutATarget)
{
    ProjectileComponent* projectile = Shoot({0.0f, 300.0f, 0.0f}, nullptr);
    // Shoot adds no sound, so the projectile supplies its own.
    EXPECT_NE(myBall->GetComponent<SoundComponent>(), nullptr) << "the ball's own sound";
    // The start is measured after the first step, once the projectile has started.
    Step(); // started
    const Vector3f start = myBall->GetTransform().GetPosition();
    Steps(30);
    const Vector3f end = myBall->GetTransform().GetPosition();
    // 1500 cm/s over thirty steps, half a second at 1/60 s each, gives 750 cm.
    EXPECT_NEAR(end.x - start.x, 1500.0f * 0.5f, 1.0f) << "at its speed, whatever its scale";
    EXPECT_NEAR(end.y, 300.0f, 1e-3f);
    EXPECT_NEAR(end.z, 0.0f, 1e-3f);
    // With no target set, the homing time is still the default one second.
    EXPECT_FLOAT_EQ(projectile->GetHomingTime(), 1.0f);
}

TEST_F(ProjectileTest, SteersOnlyInItsFirstSecond)
{
    GameObject* target = Create("Target");
    target->GetTransform().SetPosition(0.0f, 210.0f, 3000.0f);
    Shoot({0.0f, 300.0f, 0.0f}, target);
    Step();
    const Vector3f first = myBall->GetTransform().GetForward().GetNormalized();
    EXPECT_GT(first.z, 0.0f) << "turned towards the target's middle at once";
    EXPECT_NEAR(first.y, 0.0f, 1e-4f) << "the target's middle is at the ball's height";
    // Sixty steps in all, still inside the first second, so the ball keeps turning further towards
    // +Z.
    Steps(59);
    const Vector3f second = myBall->GetTransform().GetForward().GetNormalized();
    EXPECT_GT(second.z, first.z);
    // Two more steps move past the one-second mark, after which the heading must stay fixed.
    Steps(2);
    const Vector3f settled = myBall->GetTransform().GetForward().GetNormalized();
    Steps(30);
    const Vector3f later = myBall->GetTransform().GetForward().GetNormalized();
    EXPECT_NEAR((later - settled).Length(), 0.0f, 1e-5f) << "no steering after the first second";
    EXPECT_LT(settled.z, 0.99f) << "0.02 a frame turns it only part of the way";
}

TEST_F(ProjectileTest, TwoShapesInOneFrameGiveTwoBurstsAndOneDestroy)
{
    // Two thin walls 10 cm apart, both within one frame's sweep at 3000 cm/s.
    Block("WallA", {40.0f, 300.0f, 0.0f}, {1.0f, 100.0f, 100.0f});
    // At 3000 cm/s one 1/60 s frame sweeps 50 cm, covering both walls at x 40 and 50 from a start
    // at 0.
    Block("WallB", {50.0f, 300.0f, 0.0f}, {1.0f, 100.0f, 100.0f});
    // Lets the walls register with physics before the ball is fired.
    Steps(2);
    Shoot({0.0f, 300.0f, 0.0f}, nullptr, 3000.0f);
    for (int i = 0; i < 5 && Bursts() == 0; ++i)
        Step();
    EXPECT_EQ(Bursts(), 2u);
    // The destroy pass runs on the step after the hits, and it runs once even though two shapes
    // were hit.
    Step();
    EXPECT_EQ(myDestroys, 1);
    EXPECT_FALSE(BallAlive());
    GameObject* burst = nullptr;
    for (GameObject* object : myScene->GetGameObjectManager()->GetGameObjects())
        if (object->GetName() == "ProjectileBurst")
            burst = object;
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst->GetComponent<SelfDestroyTimerComponent>(), nullptr);
    // The burst removes itself after about five seconds.
    EXPECT_NEAR(burst->GetComponent<SelfDestroyTimerComponent>()->GetRemainingTime(), 5.0f, 0.05f);
    EXPECT_LT(burst->GetTransform().GetForward().GetNormalized().x, -0.99f) << "facing back along its flight";
}

TEST_F(ProjectileTest, PassesThroughTriggers)
{
    Trigger("Volume", {100.0f, 300.0f, 0.0f}, {20.0f, 100.0f, 100.0f}, 1);
    Steps(2);
    Shoot({0.0f, 300.0f, 0.0f}, nullptr);
    // Twenty steps at 1500 cm/s is 500 cm, well past the trigger at x 100, so the check for more
    // than 400 cm shows it was not stopped.
    Steps(20);
    EXPECT_EQ(Bursts(), 0u);
    EXPECT_TRUE(BallAlive());
    EXPECT_GT(myBall->GetTransform().GetPosition().x, 400.0f);
}

TEST_F(ProjectileTest, HitPlayerDiesTheElectricDeath)
{
    MakePlayer({600.0f, 0.0f, 0.0f});
    Settle();
    ASSERT_NE(Current(), EntityStateType::Dead);
    // Fired at the player's height from 600 cm away. Sixty steps give it time to arrive.
    Shoot({0.0f, 90.0f, 0.0f}, myPlayer);
    for (int i = 0; i < 60 && BallAlive(); ++i)
        Step();
    EXPECT_FALSE(BallAlive());
    EXPECT_EQ(Current(), EntityStateType::Dead);
    EXPECT_GE(Bursts(), 1u);
}

TEST_F(ProjectileTest, EveryHitSoundsItsOwnImpact)
{
    // The impact a test-bank tone: two hits in one frame sound twice as loud as one.
    TestSupport::TempFolder folder;
    AudioTest::Clock clock;
    folder.Write("Generated/Audio/Impact.wav", AudioTest::SineWav(900.0, 0.15));
    folder.Write("Audio/Desktop/Master.strings.bank", R"({ "bankFormat": 1 })");
    folder.Write("Audio/Desktop/Master.bank",
                 R"({ "bankFormat": 1, "soundFolder": "../../Generated/Audio", "buses": [{ "path": "bus:/SFX" }],
                      "parameters": [], "events": [{ "path": "event:/Gameplay/ProjectileImpact", "bus": "bus:/SFX",
                                                     "sounds": [{ "file": "Impact.wav" }] }] })");
    // Emptied before the audio manager loads this test bank.
    globalSoundEventPaths.clear();
    ASSERT_TRUE(AudioManager::GetInstance()->Init(clock.Settings(), (folder.Path() / "Audio" / "Desktop").string()));
    // Each shot uses its own z, 0 or 1000, so the second shot cannot meet the first shot's walls.
    const auto impact = [&](float aZ, int aWalls) {
        for (int wall = 0; wall < aWalls; ++wall)
            Block("Wall", {40.0f + 10.0f * static_cast<float>(wall), 300.0f, aZ}, {1.0f, 100.0f, 100.0f});
        Steps(2);
        const std::size_t before = Bursts();
        Shoot({0.0f, 300.0f, aZ}, nullptr, 3000.0f);
        for (int i = 0; i < 5 && Bursts() == before; ++i)
            Step();
        EXPECT_EQ(Bursts() - before, static_cast<std::size_t>(aWalls));
        // The level of the 900 Hz tone in the first 0.1 s after impact. The next 0.3 s lets the
        // 0.15 s sound end before the next shot.
        const double level = AudioTest::Render(clock, 0.1).Tone(900.0);
        AudioTest::Render(clock, 0.3);
        return level;
    };
    const double two = impact(0.0f, 2);
    const double one = impact(1000.0f, 1);
    EXPECT_GT(one, 0.05);
    // Two bursts in one frame should play two impacts, roughly doubling the level heard from one.
    EXPECT_NEAR(two / one, 2.0, 0.3);
    AudioManager::Shutdown();
}
