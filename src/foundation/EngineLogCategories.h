#pragma once
// The log categories of the window, input and engine start-up (also the thread pool's workers). Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryLogInput : Logger::LogCategory<3>
{
    LoggerCategoryLogInput() : LogCategory("Input", 13) {}
};
struct LoggerCategoryLogWindow : Logger::LogCategory<3>
{
    LoggerCategoryLogWindow() : LogCategory("Window", 19) {}
};
struct LoggerCategoryEngineLog : Logger::LogCategory<3>
{
    LoggerCategoryEngineLog() : LogCategory("Engine", 28) {}
};

extern LoggerCategoryLogInput LogInput;   // id 13
extern LoggerCategoryLogWindow LogWindow; // id 19
extern LoggerCategoryEngineLog LogEngine; // id 28
