#pragma once
// One key of a particle emitter's curve: a time in the particle's normalised lifetime (0 to 1)
// followed by the value. Plain floats with no padding, so a list of keys is its own byte encoding
// in script values.

struct ColorCurveType
{
    float time = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct SizeCurveType
{
    float time = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
};

struct VelocitySpeedCurveType
{
    float time = 0.0f;
    float speed = 0.0f;
};

struct VelocityDirCurveType
{
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct AngleRadCurveType
{
    float time = 0.0f;
    float angle = 0.0f;
};

static_assert(sizeof(ColorCurveType) == 20 && sizeof(SizeCurveType) == 12 && sizeof(VelocitySpeedCurveType) == 8 &&
              sizeof(VelocityDirCurveType) == 16 && sizeof(AngleRadCurveType) == 8);
