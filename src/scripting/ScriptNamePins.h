#pragma once
// What a node class's input pins name, as the node resolves their values while its graph runs.
// A class with such pins declares them beside the code that reads them, as
// `static constexpr ScriptNamePin NamePins[]`; registration files the declaration with the class's
// record, and the content build checks each graph's values against what the scene that runs it
// holds. Every input of a type a value can name something by (text, a whole number, an
// enumeration) is declared: as what it names, as the index of a name another pin gives, or as a
// plain value the node never looks up (Plain).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ScriptGraphNode;
class ScriptGraphSchema;

enum class ScriptNameKind : std::uint8_t
{
    Plain,           // a value used as it is, never looked up (text printed, a number computed with)
    UIVisual,        // a "Visual" object of the running scene's UI layout
    ObjectTag,       // a tag an object of the running scene carries
    ParticleEmitter, // a particle emitter asset
    EmitterName,     // the "Name" a particle emitter asset gives its emitter
    Material,        // a material asset
    CameraSequence,  // a camera sequence asset
    WaypointType,    // a WaypointType: the waypoints of the running scene tagged "Waypoint_<type>"
};

struct ScriptNamePin
{
    std::string_view myPin;
    ScriptNameKind myKind;
    // The node reads the pin only while myWhenPin holds myWhenValue (a boolean as true or false,
    // an enumeration by its name); always when empty.
    std::string_view myWhenPin{};
    std::string_view myWhenValue{};
    // A name looked up with an index (a whole number input): while myIndexWhenPin is true (always
    // when empty) an ObjectTag's node takes the object so tagged whose name ends in "_" and the
    // number myIndexPin holds, a WaypointType's the waypoint of that type with that index.
    std::string_view myIndexPin{};
    std::string_view myIndexWhenPin{};
};

// Node class T's declaration, empty when it has none.
template <typename T>
constexpr std::span<const ScriptNamePin> NamePinsOf()
{
    if constexpr (requires { T::NamePins; })
        return std::span<const ScriptNamePin>(T::NamePins);
    else
        return {};
}

// What a node needs of the object an object input receives: the parts it asks the object for and
// fails without while the graph runs. A class declares them as `static constexpr ScriptObjectPin
// ObjectPins[]`, and the content build checks the objects a graph finds by tag or runs on.
namespace ScriptObjectPart
{
inline constexpr std::uint8_t MovingBody = 1; // a rigid body a script moves, kinematic or simulated
inline constexpr std::uint8_t Resettable = 2; // what puts it back where it stood when the player respawns
inline constexpr std::uint8_t Lever = 4;      // a lever's state
inline constexpr std::uint8_t Controller = 8; // the states of the player or of a watcher
} // namespace ScriptObjectPart

struct ScriptObjectPin
{
    std::string_view myPin;
    std::uint8_t myParts; // ScriptObjectPart values, or-ed
};

template <typename T>
constexpr std::span<const ScriptObjectPin> ObjectPinsOf()
{
    if constexpr (requires { T::ObjectPins; })
        return std::span<const ScriptObjectPin>(T::ObjectPins);
    else
        return {};
}

// What a class's declaration leaves unsaid or gets wrong, one line each: an input of text, a whole
// number or an enumeration it does not declare (an index pin counts as declared), a declaration of
// a pin that is no such input or of a kind its type cannot hold, a condition or index pin the class
// lacks; and an object pin declared that is no object input.
std::vector<std::string> UndeclaredNamePins(std::string_view aClassName, const ScriptGraphNode& aPrototype,
                                            std::span<const ScriptNamePin> someDeclared,
                                            std::span<const ScriptObjectPin> someObjects = {});
// The same for every node class the schema has registered, in registration order.
std::vector<std::string> UndeclaredNamePins(const ScriptGraphSchema& aSchema);
