#pragma once
// The log categories of the physics wrapper. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryPhysicsEngineLog : Logger::LogCategory<3>
{
    LoggerCategoryPhysicsEngineLog() : LogCategory("PhysicsEngine", 29) {}
};

extern LoggerCategoryPhysicsEngineLog LogPhysicsEngine; // id 29
