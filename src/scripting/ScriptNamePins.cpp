/*
 * Checks a node class's NamePins and ObjectPins declarations against the pins of its prototype
 * node and returns one readable line per problem, each prefixed with the class name. The per-class
 * overload first reports naming-type data inputs that no declaration covers, in pin id order. It
 * then checks each name declaration's own pin, its condition and index pins, and finally each
 * object pin. The schema overload runs it for each checked type record and joins the lines in
 * record order.
 */
#include "scripting/ScriptNamePins.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"

// Only the pointer type is compared, so a declaration is enough.
class GameObject;

namespace
{
// Exact name match. Outputs and non-data pins are never returned; nullptr when nothing matches.
const ScriptGraphPin* FindDataInput(const ScriptGraphNode& aNode, std::string_view aName)
{
    for (const auto& [id, pin] : aNode.GetPins())
    {
        if (pin.IsData() && pin.IsInput() && pin.GetName() == aName)
            return &pin;
    }
    return nullptr;
}

// The types a value can name something by, as a report calls their inputs; empty for the others.
std::string_view NamingType(const ScriptGraphPin& aPin)
{
    // The pin's current value type alone decides whether it can name something.
    const std::type_index type = aPin.GetValue().GetType();
    if (type == typeid(std::string))
        return "text";
    // Both signed and unsigned 32-bit count as whole numbers; other integer widths are not naming
    // types.
    if (type == typeid(std::int32_t) || type == typeid(std::uint32_t))
        return "whole-number";
    if (ScriptGraphWriter::IsEnumerationType(type))
        return "enumeration";
    return {};
}

// The type a kind's values come in; empty: any naming type.
std::string_view TypeOfKind(ScriptNameKind aKind)
{
    // The default branch covers the remaining kinds (UIVisual, ObjectTag, ParticleEmitter,
    // EmitterName, Material, CameraSequence), all of which take text.
    switch (aKind)
    {
    case ScriptNameKind::Plain:
        return {};
    case ScriptNameKind::WaypointType:
        return "enumeration";
    default:
        return "text";
    }
}
} // namespace

std::vector<std::string> UndeclaredNamePins(std::string_view aClassName, const ScriptGraphNode& aPrototype,
                                            std::span<const ScriptNamePin> someDeclared,
                                            std::span<const ScriptObjectPin> someObjects)
{
    std::vector<std::string> lines;
    const std::string prefix = std::string(aClassName) + ": ";
    std::vector<const ScriptGraphPin*> pins;
    for (const auto& [id, pin] : aPrototype.GetPins())
        pins.push_back(&pin);
    // Sorted by id so the undeclared-pin lines come in a fixed order, whatever order GetPins
    // yields.
    std::sort(pins.begin(), pins.end(),
              [](const ScriptGraphPin* a, const ScriptGraphPin* b) { return a->GetId() < b->GetId(); });
    for (const ScriptGraphPin* pin : pins)
    {
        const std::string_view type = pin->IsData() && pin->IsInput() ? NamingType(*pin) : std::string_view();
        if (type.empty())
            continue;
        // A pin counts as declared when an entry names it as its own pin or as its index pin.
        const bool declared = std::any_of(someDeclared.begin(), someDeclared.end(), [&](const ScriptNamePin& aPin) {
            return aPin.myPin == pin->GetName() || aPin.myIndexPin == pin->GetName();
        });
        if (!declared)
            lines.push_back(prefix + std::string(type) + " input \"" + pin->GetName() +
                            "\" does not say what it names (NamePins; Plain for a value never looked up)");
    }
    for (const ScriptNamePin& declared : someDeclared)
    {
        const ScriptGraphPin* pin = FindDataInput(aPrototype, declared.myPin);
        const std::string_view type = pin != nullptr ? NamingType(*pin) : std::string_view();
        // Plain wants nothing in particular, so any naming type passes. A WaypointType declared on
        // a text input yields "which is no enumeration input".
        const std::string_view wanted = TypeOfKind(declared.myKind);
        // The else-if gives one line per bad declaration: a pin that is missing or of a non-naming
        // type skips the kind check.
        if (type.empty())
            lines.push_back(prefix + "declares \"" + std::string(declared.myPin) +
                            "\", which is no input of text, a whole number or an enumeration");
        else if (!wanted.empty() && type != wanted)
            lines.push_back(prefix + "declares \"" + std::string(declared.myPin) + "\", which is no " +
                            std::string(wanted) + " input");
        // Empty names are skipped. A named pin that exists only as an output is still reported.
        for (const std::string_view other : {declared.myWhenPin, declared.myIndexPin, declared.myIndexWhenPin})
        {
            if (!other.empty() && FindDataInput(aPrototype, other) == nullptr)
                lines.push_back(prefix + "\"" + std::string(declared.myPin) + "\" depends on \"" + std::string(other) +
                                "\", which is no data input");
        }
        const ScriptGraphPin* index =
            declared.myIndexPin.empty() ? nullptr : FindDataInput(aPrototype, declared.myIndexPin);
        // A missing index pin was already reported by the loop above; this line only catches an
        // index input that exists but is not a whole number.
        if (index != nullptr && NamingType(*index) != "whole-number")
            lines.push_back(prefix + "\"" + std::string(declared.myPin) + "\" takes its index from \"" +
                            std::string(declared.myIndexPin) + "\", which is no whole-number input");
    }
    for (const ScriptObjectPin& declared : someObjects)
    {
        const ScriptGraphPin* pin = FindDataInput(aPrototype, declared.myPin);
        // The value type must be exactly GameObject*; any other pointer type is reported.
        if (pin == nullptr || pin->GetValue().GetType() != typeid(GameObject*))
            lines.push_back(prefix + "declares \"" + std::string(declared.myPin) +
                            "\" as an object, which is no object input");
    }
    return lines;
}

std::vector<std::string> UndeclaredNamePins(const ScriptGraphSchema& aSchema)
{
    std::vector<std::string> lines;
    // Only records whose type is in this set and that have a prototype are checked; records are
    // walked by index.
    const std::unordered_set<std::type_index>& classes = aSchema.GetNodeClasses(typeid(ScriptGraphSchema));
    for (std::size_t i = 0; i < aSchema.GetTypeRecordCount(); ++i)
    {
        const ScriptGraphTypeRecord& record = aSchema.GetTypeRecordAt(i);
        if (classes.count(record.myType) == 0 || record.myPrototype == nullptr)
            continue;
        const auto* prototype = static_cast<const ScriptGraphNode*>(record.myPrototype);
        for (std::string& line : UndeclaredNamePins(record.myName, *prototype, record.myNamePins, record.myObjectPins))
            lines.push_back(std::move(line));
    }
    return lines;
}
