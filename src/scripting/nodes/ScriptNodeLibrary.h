#pragma once
// Hands the runtime the library's node classes and the particle curves' value types. Call before
// the first ScriptGraphSchema::Get, which registers them in the class table's and the type order.

namespace ScriptNodeLibrary
{
// Installs a registrar for every class the library builds; false when the table lacks a name or
// the schema was registered before the curve types could join it.
bool InstallRegistrars();
} // namespace ScriptNodeLibrary
