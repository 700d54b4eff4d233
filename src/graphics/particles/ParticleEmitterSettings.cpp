#include "graphics/particles/ParticleEmitterSettings.h"

ParticleEmitterSettings::ParticleEmitterSettings() = default;

ParticleEmitterSettings::~ParticleEmitterSettings() = default;

void ParticleEmitterSettings::EvaluateColor(float aT, CommonUtilities::Vector4<float>& aOut, bool aInitial)
{
    if (UseColorCurve)
        aOut = EvaluateCurve(ColorCurve, aT);
    else if (aInitial)
        aOut = {Color.R.Sample(), Color.G.Sample(), Color.B.Sample(), Color.A.Sample()};
}

void ParticleEmitterSettings::EvaluateSize(float aT, CommonUtilities::Vector2<float>& aOut, bool aInitial)
{
    if (UseSizeCurve)
        aOut = EvaluateCurve(SizeCurve, aT);
    else if (aInitial)
        aOut = {Size.X.Sample(), Size.Y.Sample()};
}

void ParticleEmitterSettings::EvaluateAngle(float aT, float& aOut, bool aInitial)
{
    if (UseAngleRadCurve)
        aOut = EvaluateCurve(AngleRadCurve, aT);
    else if (aInitial)
        aOut = AngleRad.Sample();
}

void ParticleEmitterSettings::EvaluateVelocitySpeed(float aT, float& aOut, bool aInitial)
{
    if (UseVelocitySpeedCurve)
        aOut = EvaluateCurve(VelocitySpeedCurve, aT);
    else if (aInitial)
        aOut = VelocitySpeed.Sample();
}

void ParticleEmitterSettings::EvaluateVelocityDir(float aT, CommonUtilities::Vector3<float>& aOut, bool aInitial)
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
