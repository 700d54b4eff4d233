#pragma once
// A loaded bank: the events it listed, in file order.

#include "audio/StudioResult.h"

#include <string>
#include <vector>

namespace Studio
{
class EventDescription;
class System;

class Bank
{
public:
    Result GetEventCount(int* aOutCount) const;
    // Copies up to aCapacity descriptions; aOutCount receives how many.
    Result GetEventList(EventDescription** aOutArray, int aCapacity, int* aOutCount) const;
    const std::string& GetPath() const { return myPath; }

private:
    friend class System;
    Bank(System& aSystem, std::string aPath) : mySystem(aSystem), myPath(std::move(aPath)) {}

    System& mySystem;
    std::string myPath;
    std::vector<EventDescription*> myEvents;
};
} // namespace Studio
