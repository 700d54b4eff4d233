/*
 * Holds one event's bank data along with the bus, sounds and parameter automation the system
 * resolves for it. Only System and EventInstance reach its internals, and CreateInstance goes
 * through the system's lock.
 */
#pragma once
// One event of a loaded bank: what it plays and how; makes its instances.

#include "audio/StudioBankData.h"
#include "audio/StudioResult.h"

#include <memory>
#include <string>
#include <vector>

namespace Studio
{
class Bus;
class EventInstance;
class System;
struct Parameter;
struct Sample;

class EventDescription
{
public:
    Result CreateInstance(EventInstance** aOutInstance);
    Result GetPath(std::string* aOutPath) const;
    const EventData& GetData() const { return myData; }

private:
    friend class System;
    friend class EventInstance;

    struct Sound
    {
        std::shared_ptr<Sample> mySample;
        Parameter* myCondition = nullptr; // null: always holds
        float myMin = 0.0f;
        float myMax = 0.0f;
    };
    struct Automation
    {
        Parameter* myParameter = nullptr;
        const AutomationData* myCurve = nullptr;
    };

    // Only the friend classes can construct one; the event data is moved in.
    EventDescription(System& aSystem, EventData aData) : mySystem(aSystem), myData(std::move(aData)) {}

    // A reference, so the system must outlive the description.
    System& mySystem;
    EventData myData;
    Bus* myBus = nullptr;
    std::vector<Sound> mySounds;
    std::vector<Automation> myAutomation;
    bool myHasConditions = false;
    unsigned mySequentialNext = 0;
};
} // namespace Studio
