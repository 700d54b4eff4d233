/*
 * Declares the rendering side's log categories as one struct per category, each a
 * Logger::LogCategory whose constructor passes a display name and a fixed numeric id, plus an
 * extern object of each type. The objects are defined once in LogCategories.cpp and listed there
 * in id order, so code that includes this header reaches those shared instances without defining
 * any.
 */
#pragma once
// The log categories of the RHI, the graphics engine and its components. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryLogIncludeReflector : Logger::LogCategory<5>
{
    // The second argument is the id; it must equal the object's position in Logger::AllCategories,
    // here 11, the twelfth entry.
    LoggerCategoryLogIncludeReflector() : LogCategory("IncludeReflector", 11) {}
};
struct LoggerCategoryStaticMeshLog : Logger::LogCategory<3>
{
    LoggerCategoryStaticMeshLog() : LogCategory("StaticMesh", 14) {}
};
struct LoggerCategoryDebugOverlayLog : Logger::LogCategory<5>
{
    LoggerCategoryDebugOverlayLog() : LogCategory("DebugOverlay", 15) {}
};
struct LoggerCategoryAnimatedMeshLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatedMeshLog() : LogCategory("StaticMesh", 20) {}
};
struct LoggerCategoryAnimatorLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatorLog() : LogCategory("StaticMesh", 21) {}
};
struct LoggerCategoryParticleSystemLog : Logger::LogCategory<3>
{
    LoggerCategoryParticleSystemLog() : LogCategory("ParticleSystem", 23) {}
};
struct LoggerCategoryDirectionalLightLog : Logger::LogCategory<3>
{
    LoggerCategoryDirectionalLightLog() : LogCategory("DirectionalLight", 24) {}
};
struct LoggerCategorySprite2DLog : Logger::LogCategory<3>
{
    LoggerCategorySprite2DLog() : LogCategory("Sprite2D", 25) {}
};
struct LoggerCategoryPointLightLog : Logger::LogCategory<3>
{
    LoggerCategoryPointLightLog() : LogCategory("DirectionalLight", 26) {}
};
struct LoggerCategorySpotLightLog : Logger::LogCategory<5>
{
    LoggerCategorySpotLightLog() : LogCategory("DirectionalLight", 27) {}
};
struct LoggerCategoryLogGraphicsEngine : Logger::LogCategory<3>
{
    // Ids 28 to 31, between SpotLight and GraphicsEngine, belong to categories declared in other
    // headers, so the ids here are not consecutive.
    LoggerCategoryLogGraphicsEngine() : LogCategory("GraphicsEngine", 32) {}
};
struct LoggerCategoryRhiLog : Logger::LogCategory<2>
{
    LoggerCategoryRhiLog() : LogCategory("RHI", 33) {}
};

// Each trailing id repeats the argument its constructor passes, so the numbers can be read at a
// glance.
extern LoggerCategoryLogIncludeReflector LogIncludeReflector; // id 11
extern LoggerCategoryStaticMeshLog LogStaticMesh;             // id 14
extern LoggerCategoryDebugOverlayLog LogDebugOverlay;         // id 15
extern LoggerCategoryAnimatedMeshLog LogAnimatedMesh;         // id 20
extern LoggerCategoryAnimatorLog LogAnimator;                 // id 21
extern LoggerCategoryParticleSystemLog LogParticleSystem;     // id 23
extern LoggerCategoryDirectionalLightLog LogDirectionalLight; // id 24
extern LoggerCategorySprite2DLog LogSprite2D;                 // id 25
extern LoggerCategoryPointLightLog LogPointLight;             // id 26
extern LoggerCategorySpotLightLog LogSpotLight;               // id 27
extern LoggerCategoryLogGraphicsEngine LogGraphicsEngine;     // id 32
extern LoggerCategoryRhiLog LogRhi;                           // id 33
