#pragma once
// The log categories of the asset library and its loaders. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryAssetsLog : Logger::LogCategory<3>
{
    LoggerCategoryAssetsLog() : LogCategory("Assets", 8) {}
};
struct LoggerCategoryEnemySettingsAssetLog : Logger::LogCategory<3>
{
    LoggerCategoryEnemySettingsAssetLog() : LogCategory("Factory", 9) {}
};
struct LoggerCategoryLogAssetManager : Logger::LogCategory<3>
{
    LoggerCategoryLogAssetManager() : LogCategory("Asset", 10) {}
};
struct LoggerCategoryLogJsonReader : Logger::LogCategory<3>
{
    LoggerCategoryLogJsonReader() : LogCategory("JsonReader", 12) {}
};

extern LoggerCategoryAssetsLog LogAssets;                         // id 8
extern LoggerCategoryEnemySettingsAssetLog LogEnemySettingsAsset; // id 9
extern LoggerCategoryLogAssetManager LogAssetManager;             // id 10
extern LoggerCategoryLogJsonReader LogJsonReader;                 // id 12
