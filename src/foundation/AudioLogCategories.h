#pragma once
// The log categories of the audio manager and the sound components. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategorySoundComponentLog : Logger::LogCategory<3>
{
    LoggerCategorySoundComponentLog() : LogCategory("SoundComponent", 16) {}
};
struct LoggerCategoryAnimationSoundComponentLog : Logger::LogCategory<3>
{
    LoggerCategoryAnimationSoundComponentLog() : LogCategory("AnimationSound", 22) {}
};
struct LoggerCategoryAudioManagerLog : Logger::LogCategory<3>
{
    LoggerCategoryAudioManagerLog() : LogCategory("AudioManager", 35) {}
};

extern LoggerCategorySoundComponentLog LogSoundComponent;                   // id 16
extern LoggerCategoryAnimationSoundComponentLog LogAnimationSoundComponent; // id 22
extern LoggerCategoryAudioManagerLog LogAudioManager;                       // id 35
