#pragma once
// What a json reader reads of its file: in each object, the member names it looks up, and how it
// reads each member's value in turn. Every loader and source reader declares its own beside the
// code that reads, and the build's check refuses a member name no declaration holds (a misspelt
// key the reader would pass over) by asking that declaration, so there is no second list.

#include <deque>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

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

// A declaration that reads as aBase does and, in the objects aPath leads to, also looks up
// someMore: a tool's source of a loader's file, with members the tool reads and takes out before
// the loader sees the file. aPath holds member names, an empty one standing for an array's
// elements. Made once per call; the result lives as long as the program.
inline const JsonKeys& JsonKeysWith(const JsonKeys& aBase, std::initializer_list<std::string_view> aPath,
                                    std::initializer_list<JsonKey> someMore)
{
    static std::deque<std::vector<JsonKey>> ourMembers;
    static std::deque<JsonKeys> ourKeys;
    const auto with = [&](const auto& aSelf, const JsonKeys& aKeys, const std::string_view* aStep,
                          const std::string_view* anEnd) -> const JsonKeys* {
        JsonKeys keys = aKeys;
        if (aStep == anEnd)
        {
            std::vector<JsonKey>& members = ourMembers.emplace_back(aKeys.myMembers.begin(), aKeys.myMembers.end());
            members.insert(members.end(), someMore.begin(), someMore.end());
            keys.myMembers = members;
        }
        else if (aStep->empty() && aKeys.myElements != nullptr)
            keys.myElements = aSelf(aSelf, *aKeys.myElements, aStep + 1, anEnd);
        else
        {
            std::vector<JsonKey>& members = ourMembers.emplace_back(aKeys.myMembers.begin(), aKeys.myMembers.end());
            for (JsonKey& member : members)
            {
                if (member.myName == *aStep && member.myValue != nullptr)
                    member.myValue = aSelf(aSelf, *member.myValue, aStep + 1, anEnd);
            }
            keys.myMembers = members;
        }
        return &ourKeys.emplace_back(keys);
    };
    return *with(with, aBase, aPath.begin(), aPath.end());
}
