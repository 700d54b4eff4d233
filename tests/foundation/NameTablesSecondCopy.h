/*
 * Declares accessors, defined in a second source file, that return that file's view of each name
 * table, so a test can compare them with the tables reached directly.
 */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// Opaque enum declarations must repeat the underlying type of the full definitions, or any file
// that sees both will not compile.
enum class EntityStateType : std::int32_t;
enum class WaypointType : std::int32_t;
enum class EasingType : std::uint8_t;
enum class FocusType : std::int32_t;

namespace SecondCopy
{
const std::unordered_map<EntityStateType, std::string>& EntityStateTypeNames();
const std::unordered_map<WaypointType, std::string>& WaypointTypeNames();
const std::unordered_map<std::string, EasingType>& EasingTypeValues();
const std::unordered_map<EasingType, std::string>& EasingTypeNames();
const std::unordered_map<FocusType, std::string>& FocusTypeNames();
const std::unordered_map<std::string, std::int32_t>& KeyboardInputMap();
const std::unordered_map<std::uint32_t, std::int32_t>& KeyboardInputHashMap();
} // namespace SecondCopy
