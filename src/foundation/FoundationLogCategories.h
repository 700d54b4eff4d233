#pragma once
// The log categories of the foundation library. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryMainLog : Logger::LogCategory<3>
{
    LoggerCategoryMainLog() : LogCategory("Main", 0) {}
};
struct LoggerCategoryLogBTRandom : Logger::LogCategory<3>
{
    LoggerCategoryLogBTRandom() : LogCategory("Random", 7) {}
};

extern LoggerCategoryMainLog LogMain;         // id 0
extern LoggerCategoryLogBTRandom LogBTRandom; // id 7
