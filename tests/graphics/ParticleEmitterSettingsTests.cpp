/*
 * Pins down what a default ParticleEmitterSettings holds and how its Evaluate methods fill a
 * particle's colour, size, angle, speed and direction. Each Evaluate call takes a normalised age,
 * an output reference and an initial flag. With the matching curve in use, it writes the curve's
 * value at that age on both a spawn and an update. Without the curve, it writes the start value
 * only on a spawn and leaves the output alone otherwise. The direction is normalised after
 * evaluation, but a zero vector stays zero.
 */
#include "graphics/particles/ParticleEmitterSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// Checks that a value is a fixed constant by reading its type and the float in its minimum; aName
// only labels a failure.
void ExpectConstant(const ParticleValue& aValue, float anExpected, const char* aName)
{
    EXPECT_EQ(aValue.myType, ParticleValue::Constant) << aName;
    EXPECT_EQ(aValue.myMin.myFloat, anExpected) << aName;
}
} // namespace

TEST(ParticleEmitterSettingsTest, DefaultsDescribeAnEmptyContinuousEmitter)
{
    const ParticleEmitterSettings settings;
    EXPECT_EQ(settings.Name, "Missing");
    EXPECT_EQ(settings.MaterialName, "");
    ExpectConstant(settings.LifeTime, 5.0f, "LifeTime");
    for (const ParticleValue* mask :
         {&settings.ChannelMask.R, &settings.ChannelMask.G, &settings.ChannelMask.B, &settings.ChannelMask.A})
        ExpectConstant(*mask, 1.0f, "ChannelMask");
    // Every start value defaults to a constant zero, so a default emitter spawns particles of zero
    // size and zero alpha that do not move.
    for (const ParticleValue* zero :
         {&settings.SpawnOffset.X, &settings.SpawnOffset.Y, &settings.SpawnOffset.Z, &settings.Color.R,
          &settings.Color.G, &settings.Color.B, &settings.Color.A, &settings.VelocityDir.X, &settings.VelocityDir.Y,
          &settings.VelocityDir.Z, &settings.VelocitySpeed, &settings.Size.X, &settings.Size.Y, &settings.AngleRad})
        ExpectConstant(*zero, 0.0f, "start value");
    EXPECT_FALSE(settings.UseColorCurve || settings.UseVelocityDirCurve || settings.UseVelocitySpeedCurve ||
                 settings.UseSizeCurve || settings.UseAngleRadCurve);
    EXPECT_EQ(settings.Type, ParticleEmitterSettings::Continuous);
    EXPECT_EQ(settings.SpawnRate, 0.0f);
    EXPECT_EQ(settings.SpawnAmount, 0);
    EXPECT_TRUE(settings.ColorCurve.empty() && settings.VelocityDirCurve.empty() &&
                settings.VelocitySpeedCurve.empty() && settings.SizeCurve.empty() && settings.AngleRadCurve.empty());
    EXPECT_EQ(settings.BoundingSphere.X + settings.BoundingSphere.Y + settings.BoundingSphere.Z, 0.0f);
    EXPECT_EQ(settings.BoundingSphere.Radius, 0.0f);
    EXPECT_EQ(settings.ConstantGravity.X + settings.ConstantGravity.Y + settings.ConstantGravity.Z, 0.0f);
}

class ParticleEmitterSettingsEvaluateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mySettings.Color = {0.25f, 0.5f, 0.75f, 1.0f};
        // Colour runs linearly from white to transparent black, so at age 0.5 every channel is
        // 0.5.
        AddCurveKey(mySettings.ColorCurve, 0.0f, Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
        AddCurveKey(mySettings.ColorCurve, 1.0f, Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f));

        // ParticleValue(2, 2) is a range whose bounds agree, so the spawn test below reads 2 both
        // as the drawn size and as the cached value.
        mySettings.Size = {ParticleValue(2, 2), ParticleValue(3.0f)};
        // The tests evaluate exactly at this single key's time, so the size is (8, 4).
        AddCurveKey(mySettings.SizeCurve, 0.5f, Vector2<float>(8.0f, 4.0f));

        mySettings.AngleRad = ParticleValue(1.5f);
        // The angle goes from 0 to 3 over the life, giving 1.5 at the midpoint, the same as the
        // start value.
        AddCurveKey(mySettings.AngleRadCurve, 0.0f, 0.0f);
        AddCurveKey(mySettings.AngleRadCurve, 1.0f, 3.0f);

        mySettings.VelocitySpeed = ParticleValue(250.0f);
        // Speed falls from 100 to 0, so it is 50 at the midpoint, far from the start value of 250.
        AddCurveKey(mySettings.VelocitySpeedCurve, 0.0f, 100.0f);
        AddCurveKey(mySettings.VelocitySpeedCurve, 1.0f, 0.0f);

        // (0, 3, 4) has length 5, so a spawn without curves normalises it to (0, 0.6, 0.8). The
        // curve keys meet halfway at (1, 0, 1), which normalises to sqrt(0.5) in x and z.
        mySettings.VelocityDir = {0.0f, 3.0f, 4.0f};
        AddCurveKey(mySettings.VelocityDirCurve, 0.0f, Vector3<float>(2.0f, 0.0f, 0.0f));
        AddCurveKey(mySettings.VelocityDirCurve, 1.0f, Vector3<float>(0.0f, 0.0f, 2.0f));
    }

    void UseCurves(bool aUse)
    {
        mySettings.UseColorCurve = mySettings.UseSizeCurve = mySettings.UseAngleRadCurve =
            mySettings.UseVelocitySpeedCurve = mySettings.UseVelocityDirCurve = aUse;
    }

    ParticleEmitterSettings mySettings;
    // Outputs start at -1 so a test can tell an Evaluate that wrote nothing from one that wrote a
    // value.
    Vector4<float> myColor{-1.0f, -1.0f, -1.0f, -1.0f};
    Vector2<float> mySize{-1.0f, -1.0f};
    float myAngle = -1.0f;
    float mySpeed = -1.0f;
    Vector3<float> myDirection{-1.0f, -1.0f, -1.0f};

    // Runs all five Evaluate methods with the same age and flag, so one call covers every
    // property.
    void EvaluateAll(float aT, bool aInitial)
    {
        mySettings.EvaluateColor(aT, myColor, aInitial);
        mySettings.EvaluateSize(aT, mySize, aInitial);
        mySettings.EvaluateAngle(aT, myAngle, aInitial);
        mySettings.EvaluateVelocitySpeed(aT, mySpeed, aInitial);
        mySettings.EvaluateVelocityDir(aT, myDirection, aInitial);
    }
};

TEST_F(ParticleEmitterSettingsEvaluateTest, CurvesInUseWinOverStartValuesAtSpawnAndUpdate)
{
    UseCurves(true);
    // The curve value must come out the same for a spawn and for an update.
    for (const bool initial : {true, false})
    {
        EvaluateAll(0.5f, initial);
        EXPECT_EQ(myColor, Vector4<float>(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(mySize, Vector2<float>(8.0f, 4.0f));
        EXPECT_EQ(myAngle, 1.5f);
        EXPECT_EQ(mySpeed, 50.0f);
        // (1, 0, 1) normalised.
        EXPECT_NEAR(myDirection.x, std::sqrt(0.5f), 1e-6f);
        EXPECT_EQ(myDirection.y, 0.0f);
        EXPECT_NEAR(myDirection.z, std::sqrt(0.5f), 1e-6f);
    }
}

TEST_F(ParticleEmitterSettingsEvaluateTest, WithoutCurvesASpawnDrawsTheStartValues)
{
    UseCurves(false);
    EvaluateAll(0.5f, true);
    EXPECT_EQ(myColor, Vector4<float>(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(mySize, Vector2<float>(2.0f, 3.0f));
    EXPECT_EQ(myAngle, 1.5f);
    EXPECT_EQ(mySpeed, 250.0f);
    EXPECT_EQ(myDirection, Vector3<float>(0.0f, 0.6f, 0.8f));
    // The drawn start value is kept inside the ParticleValue and can be read back through
    // GetCached.
    EXPECT_EQ(mySettings.Size.X.GetCached(), 2.0f);
}

TEST_F(ParticleEmitterSettingsEvaluateTest, WithoutCurvesAnUpdateLeavesTheValuesAlone)
{
    UseCurves(false);
    EvaluateAll(0.5f, false);
    EXPECT_EQ(myColor, Vector4<float>(-1.0f, -1.0f, -1.0f, -1.0f));
    EXPECT_EQ(mySize, Vector2<float>(-1.0f, -1.0f));
    EXPECT_EQ(myAngle, -1.0f);
    EXPECT_EQ(mySpeed, -1.0f);
    // Not normalised either: an untouched direction is not touched at all.
    EXPECT_EQ(myDirection, Vector3<float>(-1.0f, -1.0f, -1.0f));
}

TEST_F(ParticleEmitterSettingsEvaluateTest, AZeroDirectionStaysZero)
{
    mySettings.VelocityDir = {0.0f, 0.0f, 0.0f};
    // A zero start direction has no length to divide by and must come back as zero.
    mySettings.EvaluateVelocityDir(0.0f, myDirection, true);
    EXPECT_EQ(myDirection, Vector3<float>());

    mySettings.VelocityDirCurve.clear();
    // A lone key at 0.3 still answers an age of 0.8, and on an update its zero vector overwrites
    // the old (1, 0, 0).
    AddCurveKey(mySettings.VelocityDirCurve, 0.3f, Vector3<float>());
    mySettings.UseVelocityDirCurve = true;
    myDirection = {1.0f, 0.0f, 0.0f};
    mySettings.EvaluateVelocityDir(0.8f, myDirection, false);
    EXPECT_EQ(myDirection, Vector3<float>());
}
