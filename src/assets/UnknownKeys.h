#pragma once
// The refusal of json member names no reader reads, by the build's checks of the content and by the
// game's reader of Settings.json: a document walked along the keys its reader declares
// (assets/JsonKeys.h), each name the declaration does not hold reported with the nearest one it
// does. The walk follows the declaration, so it goes no deeper than the reader reads, and keeps its
// own stack.

#include "assets/JsonKeys.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <vector>

namespace UnknownKeys
{
struct Step
{
    std::string myName; // a member's name, or empty for an array element
    std::size_t myIndex = 0;
};

struct Unknown
{
    const rapidjson::Value* myName; // the member name as the document holds it
    std::vector<Step> myWhere;      // the members and elements from the root to the object holding it
    std::string myNearest;          // the known name it is likely a misspelling of; may be empty
    // For a known name whose value the reader cannot use, what is wrong with it; myName is then
    // the member name or the string value the fault is at, and myEarlier, when set, the name or
    // string of an earlier value it clashes with.
    std::string myFault;
    const rapidjson::Value* myEarlier = nullptr;
};

// The unknown names, the values their declarations refuse (kind, range, rules) and the members
// they require that an object lacks (at its first member; none for a required name an unknown one
// in the object is taken for), in document order.
std::vector<Unknown> Find(const rapidjson::Value& aRoot, const JsonKeys& someKeys);

// Why aValue is not what anIs allows ("\"Position\" \"960, 640\" is not an array of 2 numbers"; a
// text that is none of anIs's names with the nearest of them), empty when it is. aName is the
// member's name.
std::string Refusal(std::string_view aName, const rapidjson::Value& aValue, const JsonValue& anIs);

// A value as an author wrote it, shortened: "960, 640" with its quotes, 1.5, 3.0, [1, 0.6, 0.6, 1].
std::string ValueText(const rapidjson::Value& aValue);

// The name among someNames that takes the fewest one-letter edits (a capital or small letter
// counting half) to make from aName, the first of equals; empty when there are none or when even
// that one needs edits of more than half the longer name's letters.
std::string Nearest(std::string_view aName, const std::vector<std::string_view>& someNames);

// "unknown key \"Cacth\"; did you mean \"Catch\"?" (without the question when there is no nearest);
// a value's fault as it is.
std::string Describe(const Unknown& anUnknown);
// The same, and for a fault that clashes with an earlier value ", on line N" after it, the line
// given by aLineOf of that value.
template <typename LineOf>
std::string Describe(const Unknown& anUnknown, const LineOf& aLineOf)
{
    std::string text = Describe(anUnknown);
    if (anUnknown.myEarlier != nullptr)
    {
        if (const auto line = aLineOf(*anUnknown.myEarlier))
            text += ", on line " + std::to_string(*line);
    }
    return text;
}

// The path as an author reads it: Objects[3].Colliders[0], a name that is not all letters, digits
// and underscores in quotes ("Player Movement"); empty at the root.
std::string PathText(const std::vector<Step>& aWhere);
} // namespace UnknownKeys
