#pragma once
// What one particle emitter makes: its kind, how many particles, how long they live, where they
// appear, and how their colour, channel mask, size, angle and velocity start and change over their
// life. One object per emitter asset, shared by every emitter made from it and changed by scripts
// while the game runs. Fields are public: emitters and script nodes read and write them directly.

#include "graphics/particles/ParticleCurve.h"
#include "graphics/particles/ParticleValue.h"

#include <cstdint>
#include <string>

struct ParticleValueRGBA
{
    ParticleValue R;
    ParticleValue G;
    ParticleValue B;
    ParticleValue A;
};

struct ParticleValueXYZ
{
    ParticleValue X;
    ParticleValue Y;
    ParticleValue Z;
};

struct ParticleValueXY
{
    ParticleValue X;
    ParticleValue Y;
};

class ParticleEmitterSettings
{
public:
    enum EmitterType : std::uint8_t
    {
        Continuous = 0,
        Burst = 1,
    };

    ParticleEmitterSettings();
    virtual ~ParticleEmitterSettings();

    // Each writes aOut from the attribute's curve at normalised age aT when the curve is in use;
    // otherwise, when aInitial is set (a spawn), from a fresh draw of the start values; otherwise
    // leaves it as it is. Inline: they run per particle and attribute, every update.
    void EvaluateColor(float aT, CommonUtilities::Vector4<float>& aOut, bool aInitial)
    {
        if (UseColorCurve)
            aOut = EvaluateCurve(ColorCurve, aT);
        else if (aInitial)
            aOut = {Color.R.Sample(), Color.G.Sample(), Color.B.Sample(), Color.A.Sample()};
    }
    void EvaluateSize(float aT, CommonUtilities::Vector2<float>& aOut, bool aInitial)
    {
        if (UseSizeCurve)
            aOut = EvaluateCurve(SizeCurve, aT);
        else if (aInitial)
            aOut = {Size.X.Sample(), Size.Y.Sample()};
    }
    void EvaluateAngle(float aT, float& aOut, bool aInitial)
    {
        if (UseAngleRadCurve)
            aOut = EvaluateCurve(AngleRadCurve, aT);
        else if (aInitial)
            aOut = AngleRad.Sample();
    }
    void EvaluateVelocitySpeed(float aT, float& aOut, bool aInitial)
    {
        if (UseVelocitySpeedCurve)
            aOut = EvaluateCurve(VelocitySpeedCurve, aT);
        else if (aInitial)
            aOut = VelocitySpeed.Sample();
    }
    // A written direction is normalised; the zero vector stays zero.
    void EvaluateVelocityDir(float aT, CommonUtilities::Vector3<float>& aOut, bool aInitial)
    {
        if (UseVelocityDirCurve)
            aOut = EvaluateCurve(VelocityDirCurve, aT).GetNormalized();
        else if (aInitial)
        {
            // Braces: the three draws happen in order X, Y, Z.
            const CommonUtilities::Vector3<float> direction{VelocityDir.X.Sample(), VelocityDir.Y.Sample(),
                                                            VelocityDir.Z.Sample()};
            aOut = direction.GetNormalized();
        }
    }

    // Name of the MaterialAsset the emitter draws with.
    std::string MaterialName;
    ParticleValue LifeTime{5.0f}; // seconds
    // Handed to the shader per particle.
    ParticleValueRGBA ChannelMask{1.0f, 1.0f, 1.0f, 1.0f};
    // Spawn position in the particle system's space, cm.
    ParticleValueXYZ SpawnOffset{0.0f, 0.0f, 0.0f};

    // While set, the attribute follows its curve instead of its start values.
    bool UseColorCurve = false;
    bool UseVelocityDirCurve = false;
    bool UseVelocitySpeedCurve = false;
    bool UseSizeCurve = false;
    bool UseAngleRadCurve = false;

    // One of EmitterType; an emitter refuses any other value.
    std::uint8_t Type = Continuous;
    float SpawnRate = 0.0f;       // Continuous: particles per second
    std::int32_t SpawnAmount = 0; // Burst: particles per burst

    ParticleValueRGBA Color{0.0f, 0.0f, 0.0f, 0.0f};
    ParticleCurve<CommonUtilities::Vector4<float>> ColorCurve;
    ParticleValueXYZ VelocityDir{0.0f, 0.0f, 0.0f};
    ParticleCurve<CommonUtilities::Vector3<float>> VelocityDirCurve;
    ParticleValue VelocitySpeed{0.0f}; // cm/s
    ParticleCurve<float> VelocitySpeedCurve;
    ParticleValueXY Size{0.0f, 0.0f}; // cm
    ParticleCurve<CommonUtilities::Vector2<float>> SizeCurve;
    ParticleValue AngleRad{0.0f}; // radians
    ParticleCurve<float> AngleRadCurve;

    // Culling sphere in the particle system's space, cm.
    struct
    {
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        float Radius = 0.0f;
    } BoundingSphere;
    // A constant velocity added to every particle's movement, cm/s.
    struct
    {
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
    } ConstantGravity;

    // Finds the emitter for stopping, restarting and script nodes.
    std::string Name = "Missing";
};
