#include "scripting/ScriptNamePins.h"

#include <algorithm>
#include <typeinfo>

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"

namespace
{
const ScriptGraphPin* FindDataInput(const ScriptGraphNode& aNode, std::string_view aName)
{
    for (const auto& [id, pin] : aNode.GetPins())
    {
        if (pin.IsData() && pin.IsInput() && pin.GetName() == aName)
            return &pin;
    }
    return nullptr;
}

bool IsText(const ScriptGraphPin& aPin)
{
    return aPin.GetValue().GetType() == typeid(std::string);
}
} // namespace

std::vector<std::string> UndeclaredNamePins(std::string_view aClassName, const ScriptGraphNode& aPrototype,
                                            std::span<const ScriptNamePin> someDeclared)
{
    std::vector<std::string> lines;
    const std::string prefix = std::string(aClassName) + ": ";
    std::vector<const ScriptGraphPin*> pins;
    for (const auto& [id, pin] : aPrototype.GetPins())
        pins.push_back(&pin);
    std::sort(pins.begin(), pins.end(),
              [](const ScriptGraphPin* a, const ScriptGraphPin* b) { return a->GetId() < b->GetId(); });
    for (const ScriptGraphPin* pin : pins)
    {
        if (!pin->IsData() || !pin->IsInput() || !IsText(*pin))
            continue;
        const bool declared = std::any_of(someDeclared.begin(), someDeclared.end(),
                                          [&](const ScriptNamePin& aPin) { return aPin.myPin == pin->GetName(); });
        if (!declared)
            lines.push_back(prefix + "text input \"" + pin->GetName() +
                            "\" does not say what it names (NamePins; FreeText for text never looked up)");
    }
    for (const ScriptNamePin& declared : someDeclared)
    {
        const ScriptGraphPin* pin = FindDataInput(aPrototype, declared.myPin);
        if (pin == nullptr || !IsText(*pin))
            lines.push_back(prefix + "declares \"" + std::string(declared.myPin) + "\", which is no text input");
        for (const std::string_view other : {declared.myWhenPin, declared.myIndexPin, declared.myIndexWhenPin})
        {
            if (!other.empty() && FindDataInput(aPrototype, other) == nullptr)
                lines.push_back(prefix + "\"" + std::string(declared.myPin) + "\" depends on \"" + std::string(other) +
                                "\", which is no data input");
        }
    }
    return lines;
}

std::vector<std::string> UndeclaredNamePins(const ScriptGraphSchema& aSchema)
{
    std::vector<std::string> lines;
    const std::unordered_set<std::type_index>& classes = aSchema.GetNodeClasses(typeid(ScriptGraphSchema));
    for (std::size_t i = 0; i < aSchema.GetTypeRecordCount(); ++i)
    {
        const ScriptGraphTypeRecord& record = aSchema.GetTypeRecordAt(i);
        if (classes.count(record.myType) == 0 || record.myPrototype == nullptr)
            continue;
        const auto* prototype = static_cast<const ScriptGraphNode*>(record.myPrototype);
        for (std::string& line : UndeclaredNamePins(record.myName, *prototype, record.myNamePins))
            lines.push_back(std::move(line));
    }
    return lines;
}
