#pragma once
// Writes ".graph" files from their readable form: the same document as json, with each "value"
// written as a json number, string or array of numbers instead of the encoded bytes. Nodes are
// built through the schema so every value is encoded with its pin's or variable's type, and an
// unknown class, pin or type is an error naming the node.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PinValue;

namespace ScriptGraphWriter
{
// False, with aOutError saying what and where, when the source cannot become a loadable graph.
bool Compile(std::string_view aJsonText, std::vector<std::uint8_t>& aOutBytes, std::string& aOutError);

// The readable form of a ".graph" file: the document with each value written as Compile takes
// it (values of types that have no readable form are left out). False, with aOutError, when the
// bytes are no document the writer could have made.
bool Decompile(std::span<const std::uint8_t> someBytes, std::string& aOutText, std::string& aOutError);

// A value in the readable form Compile takes ("null" for types that have none, pointers included).
std::string ValueToText(const PinValue& aValue);
} // namespace ScriptGraphWriter
