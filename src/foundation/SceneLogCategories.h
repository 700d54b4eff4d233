#pragma once
// The log categories of objects, scenes and factories. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryGameObjectFactoriesLog : Logger::LogCategory<3>
{
    LoggerCategoryGameObjectFactoriesLog() : LogCategory("Factory", 1) {}
};
struct LoggerCategorySceneLog : Logger::LogCategory<3>
{
    LoggerCategorySceneLog() : LogCategory("Scene", 17) {}
};

extern LoggerCategoryGameObjectFactoriesLog LogGameObjectFactories; // id 1
extern LoggerCategorySceneLog LogScene;                             // id 17
