#pragma once
// What a json bank file holds once read: buses, global parameters and events with resolved file
// paths. Names still refer to each other by text; the studio system links them.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Studio
{
struct BusData
{
    std::string myPath;
    std::string myParent = "bus:/";
    float myVolume = 1.0f;
};

struct ParameterData
{
    std::string myName;
    float myMin = 0.0f;
    float myMax = 1.0f;
    float myDefault = 0.0f;
    float myGlideSeconds = 0.0f;
};

struct SoundCondition
{
    std::string myParameter; // empty: always holds
    float myMin = 0.0f;
    float myMax = 0.0f;
};

struct SoundData
{
    std::filesystem::path myFile;
    SoundCondition myWhen;
};

struct AutomationData
{
    std::string myParameter;
    std::vector<std::pair<float, float>> myPoints; // (parameter value, gain), ascending values

    // Linear between points, held flat past the ends; no points gives 1.
    float Evaluate(float aValue) const;
};

enum class SelectMode
{
    First,
    Random,
    Sequential,
};

struct EventData
{
    std::string myPath;
    std::string myBus = "bus:/";
    bool myIs3D = false;
    bool myLoop = false;
    bool myStream = false;
    float myVolume = 1.0f;
    float myMinDistance = 100.0f;
    float myMaxDistance = 10000.0f;
    float myFadeOutSeconds = 0.0f;
    float mySwitchSeconds = 0.0f;
    SelectMode mySelect = SelectMode::First;
    std::vector<SoundData> mySounds;
    std::vector<AutomationData> myVolumeAutomation;
};

struct BankData
{
    int myFormat = 0;
    std::vector<BusData> myBuses;
    std::vector<ParameterData> myParameters;
    std::vector<EventData> myEvents;
};
} // namespace Studio
