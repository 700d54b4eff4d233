#pragma once
// Writes ".graph" files from their readable form: the same document as json, with each "value"
// written as a json number, string or array of numbers instead of the encoded bytes. Nodes are
// built through the schema so every value is encoded with its pin's or variable's type, and an
// unknown class, pin or type is an error naming the node.

#include "assets/JsonKeys.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

class PinValue;

namespace ScriptGraphWriter
{
// Where in the source a compile failed, for a report that shows it.
struct SourcePlace
{
    // The json pointer ("/nodes/3/pins/1/value") of the value or member at fault; empty: the
    // document as a whole.
    std::string myPointer;
    // The text the value gave and the names it could have given instead (an enumeration's), for
    // the nearest of them; empty when any other text would do.
    std::string myText;
    std::vector<std::string> myNames;
};

// False, with aOutError saying what and where, when the source cannot become a loadable graph;
// aOutPlace, when given, then says where in the source.
bool Compile(std::string_view aJsonText, std::vector<std::uint8_t>& aOutBytes, std::string& aOutError,
             SourcePlace* aOutPlace = nullptr);

// The member names a source's compile looks up: those the values are converted by and those the
// game's loader reads of the written document, for the build's check of a source.
const JsonKeys& SourceKeys();

// The readable form of a ".graph" file: the document with each value written as Compile takes
// it (values of types that have no readable form are left out). False, with aOutError, when the
// bytes are no document the writer could have made.
bool Decompile(std::span<const std::uint8_t> someBytes, std::string& aOutText, std::string& aOutError);

// A value in the readable form Compile takes ("null" for types that have none, pointers included).
std::string ValueToText(const PinValue& aValue);

// Readable forms for value types that libraries above the runtime register. Call at start-up on
// the main thread, before anything compiles, decompiles or prints a value; a second call for a
// type replaces the first.

// A record of aFloatCount floats and nothing else (a curve key) is an array of that many numbers;
// a list of it (aListType, a std::vector of it) an array of such arrays.
void AddFloatRecordType(std::type_index aType, std::type_index aListType, std::size_t aFloatCount);

// An enumeration stored in its own width (the fixed-size encoding) is one of its names or a whole
// number the width holds; it prints as its name, or as the number when no name has it.
void AddEnumerationType(std::type_index aType, std::string_view aTypeName, std::size_t aWidth, bool aSigned,
                        std::vector<std::pair<std::string, std::int64_t>> someNames);

// Whether AddEnumerationType registered the type.
bool IsEnumerationType(std::type_index aType);

template <typename E, typename NameTable>
void AddEnumerationType(std::string_view aTypeName, const NameTable& someNames)
{
    static_assert(std::is_enum_v<E> && sizeof(E) <= 4, "an enumeration of up to four bytes");
    std::vector<std::pair<std::string, std::int64_t>> names;
    for (const auto& [value, name] : someNames)
        names.emplace_back(name, static_cast<std::int64_t>(value));
    AddEnumerationType(typeid(E), aTypeName, sizeof(E), std::is_signed_v<std::underlying_type_t<E>>, std::move(names));
}
} // namespace ScriptGraphWriter
