#pragma once
// What a json reader reads of its file: in each object, the member names it looks up, and how it
// reads each member's value in turn. Every loader and source reader declares its own beside the
// code that reads, and the build's check refuses a member name no declaration holds (a misspelt
// key the reader would pass over) by asking that declaration, so there is no second list.

#include <span>
#include <string_view>

struct JsonKeys;

// One member name a reader looks up, and how it reads the member's value: null when it reads the
// value as a whole (a number, a string, a list of those) and looks up no names inside it.
struct JsonKey
{
    std::string_view myName;
    const JsonKeys* myValue = nullptr;
};

// How one value is read. Each part applies only to a value of its kind, so one declaration may
// say how an object and how an array in the same place are read.
struct JsonKeys
{
    // An object: the names looked up in it; any other name is unknown.
    std::span<const JsonKey> myMembers{};
    // An object whose names are data (a map from names to values): every name is read, each value
    // as myEachMember says (null: as a whole).
    bool myAnyName = false;
    const JsonKeys* myEachMember = nullptr;
    // An array: how each element is read (null: as a whole).
    const JsonKeys* myElements = nullptr;
};
