#pragma once
// The log categories of gameplay and the game's scenes. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryTestSceneLog : Logger::LogCategory<3>
{
    LoggerCategoryTestSceneLog() : LogCategory("TestScene", 2) {}
};
struct LoggerCategoryLogGame : Logger::LogCategory<5>
{
    LoggerCategoryLogGame() : LogCategory("Game", 3) {}
};
struct LoggerCategoryPlayerControllerLog : Logger::LogCategory<3>
{
    LoggerCategoryPlayerControllerLog() : LogCategory("PlayerControllerComponent", 4) {}
};
struct LoggerCategoryPlayerMovementLog : Logger::LogCategory<3>
{
    LoggerCategoryPlayerMovementLog() : LogCategory("PlayerMovementComponent", 5) {}
};
struct LoggerCategoryAnimatorComponentLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimatorComponentLog() : LogCategory("AnimatorComponent", 6) {}
};

extern LoggerCategoryTestSceneLog LogTestScene;                 // id 2
extern LoggerCategoryLogGame LogGame;                           // id 3
extern LoggerCategoryPlayerControllerLog LogPlayerController;   // id 4
extern LoggerCategoryPlayerMovementLog LogPlayerMovement;       // id 5
extern LoggerCategoryAnimatorComponentLog LogAnimatorComponent; // id 6
