#pragma once
// Hands the runtime the library's node classes. Call before the first ScriptGraphSchema::Get,
// which registers them in the class table's order.

namespace ScriptNodeLibrary
{
// Installs a registrar for every class the library builds; false when the table lacks a name.
bool InstallRegistrars();
} // namespace ScriptNodeLibrary
