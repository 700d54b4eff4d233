// A second source file including the name-table headers: its copies must match the first file's.

#include "NameTablesSecondCopy.h"

#include "engine/InputNameTables.h"
#include "foundation/EasingType.h"
#include "foundation/EntityStateType.h"
#include "foundation/FocusType.h"
#include "foundation/WaypointType.h"

namespace SecondCopy
{
// Each accessor returns a reference to the table as this source file sees it, not a copy, so a
// test can compare both contents and addresses with the table reached from another file.
const std::unordered_map<EntityStateType, std::string>& EntityStateTypeNames() { return globalEntityStateTypeNames; }
const std::unordered_map<WaypointType, std::string>& WaypointTypeNames() { return globalWaypointTypeNames; }
const std::unordered_map<std::string, EasingType>& EasingTypeValues() { return globalEasingTypeValues; }
const std::unordered_map<EasingType, std::string>& EasingTypeNames() { return globalEasingTypeNames; }
const std::unordered_map<FocusType, std::string>& FocusTypeNames() { return globalFocusTypeNames; }
// The two keyboard tables map a string name and a 32-bit key, respectively, to an int32 value.
const std::unordered_map<std::string, std::int32_t>& KeyboardInputMap() { return globalKeyboardInputMap; }
const std::unordered_map<std::uint32_t, std::int32_t>& KeyboardInputHashMap() { return globalKeyboardInputHashMap; }
} // namespace SecondCopy
