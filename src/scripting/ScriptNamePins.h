#pragma once
// What a node class's text input pins name, as the node resolves their values while its graph
// runs. A class with such pins declares them beside the code that reads them, as
// `static constexpr ScriptNamePin NamePins[]`; registration files the declaration with the class's
// record, and the content build checks each graph's values against what the scene that runs it
// holds. A pin read as text and never looked up says so too (FreeText), so that every text input
// of every class is declared one way or the other.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ScriptGraphNode;
class ScriptGraphSchema;

enum class ScriptNameKind : std::uint8_t
{
    FreeText,        // read as text, never looked up
    UIVisual,        // a "Visual" object of the running scene's UI layout
    ObjectTag,       // a tag an object of the running scene carries
    ParticleEmitter, // a particle emitter asset
    EmitterName,     // the "Name" a particle emitter asset gives its emitter
    Material,        // a material asset
    CameraSequence,  // a camera sequence asset
};

struct ScriptNamePin
{
    std::string_view myPin;
    ScriptNameKind myKind;
    // The node reads the pin only while myWhenPin holds myWhenValue (a boolean as true or false,
    // an enumeration by its name); always when empty.
    std::string_view myWhenPin{};
    std::string_view myWhenValue{};
    // A tag looked up with an index: while myIndexWhenPin is true the node takes the object so
    // tagged whose name ends in "_" and the number myIndexPin holds.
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

// What a class's declaration leaves unsaid or gets wrong, one line each: a text data input it does
// not declare, a declaration of a pin that is no text input, a condition or index pin the class
// lacks.
std::vector<std::string> UndeclaredNamePins(std::string_view aClassName, const ScriptGraphNode& aPrototype,
                                            std::span<const ScriptNamePin> someDeclared);
// The same for every node class the schema has registered, in registration order.
std::vector<std::string> UndeclaredNamePins(const ScriptGraphSchema& aSchema);
