#pragma once
// The log categories of video playback and the video scene. Their ids are fixed; all are defined in
// LogCategories.cpp (see LogCategories.h).

#include "foundation/Logger.h"

struct LoggerCategoryVideoSceneLog : Logger::LogCategory<5>
{
    LoggerCategoryVideoSceneLog() : LogCategory("Video", 18) {}
};
struct LoggerCategoryVideoLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoLog() : LogCategory("video", 30) {}
};
struct LoggerCategoryVideoAudioLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoAudioLog() : LogCategory("videoAudio", 31) {}
};
struct LoggerCategoryVideoPlayerLog : Logger::LogCategory<3>
{
    LoggerCategoryVideoPlayerLog() : LogCategory("videoPlayer", 34) {}
};

extern LoggerCategoryVideoSceneLog LogVideoScene;   // id 18
extern LoggerCategoryVideoLog LogVideo;             // id 30
extern LoggerCategoryVideoAudioLog LogVideoAudio;   // id 31
extern LoggerCategoryVideoPlayerLog LogVideoPlayer; // id 34
