#pragma once
// Marks its object as a waypoint of a route: which kind of mover uses it (a WaypointType name:
// "Platform", "Player", "Watcher", "Camera") and its place in the route. No behaviour.

#include "scene/Component.h"

#include <string>

class WaypointComponent : public Component
{
public:
    WaypointComponent() = default;
    ~WaypointComponent() override = default;

    const std::string& GetType() const { return myType; }
    void SetType(const std::string& aType) { myType = aType; }
    int GetIndex() const { return myIndex; }
    void SetIndex(int aIndex) { myIndex = aIndex; }

private:
    std::string myType = "Invalid";
    int myIndex = -1;
};
