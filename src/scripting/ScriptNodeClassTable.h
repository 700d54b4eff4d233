#pragma once
// The library's node classes in registration order, by serialised name. The runtime sits below
// the node library and cannot name its classes: each name gets its class through a registrar
// (ScriptGraphSchema::SetNodeRegistrar) installed before the first ScriptGraphSchema::Get.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ScriptNodeClassTable
{
inline constexpr std::size_t Count = 110;
extern const std::array<std::string_view, Count> Names;

// The position of a name in the table.
std::optional<std::size_t> IndexOf(std::string_view aName);
// The class registered under a serialised name: "And" is SGNode_And, "InputEvent" KeyInputEvent.
std::string ClassNameFor(std::string_view aSerialisedName);
// Whether any class beyond the runtime's own has its registrar installed.
bool HasLibraryRegistrar();
} // namespace ScriptNodeClassTable
