#pragma once
// What a json reader reads of its file: in each object, the member names it looks up, what kind of
// value and which range it can use under each, and how it reads each member's value in turn.
// Every loader and source reader declares its own beside the code that reads, and the build's
// check refuses a member name no declaration holds (a misspelt key the reader would pass over) and
// a value the reader would pass over or misuse, by asking that declaration, so there is no second
// list.

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JsonKeys;

// The json kinds and the range of numbers a reader can use in one place; any other value it
// passes over as missing, or misreads.
struct JsonValue
{
    enum Kind : std::uint8_t
    {
        Bool = 1,
        Integer = 2, // written without fraction or exponent
        Number = 4,  // any number, an integer too
        String = 8,
        Array = 16,
        Object = 32,
        Whole = 64, // a number without a fraction, however written: 3 or 3.0
    };
    std::uint8_t myKinds = 0;    // 0: any value
    std::uint8_t myElements = 0; // an array's elements: the kinds each must be (0: any)
    std::uint8_t myLength = 0;   // an array: exactly this many elements (0: any)
    // Every number, the value itself or an array's element, lies within.
    double myMin = -std::numeric_limits<double>::infinity();
    double myMax = std::numeric_limits<double>::infinity();
    // A text is one of these, exactly (none: any text).
    std::span<const std::string_view> myNames{};

    // Either of two: the kinds of both, the tighter array and range, the names of either.
    constexpr JsonValue operator|(const JsonValue& anOther) const
    {
        return {std::uint8_t(myKinds | anOther.myKinds),
                std::uint8_t(myElements | anOther.myElements),
                myLength > anOther.myLength ? myLength : anOther.myLength,
                myMin > anOther.myMin ? myMin : anOther.myMin,
                myMax < anOther.myMax ? myMax : anOther.myMax,
                myNames.empty() ? anOther.myNames : myNames};
    }
};

// The values readers declare most.
namespace JsonIs
{
constexpr double Unbounded = std::numeric_limits<double>::infinity();
constexpr JsonValue Number(double aMin = -Unbounded, double aMax = Unbounded)
{
    return {JsonValue::Number, 0, 0, aMin, aMax};
}
// An integer the reader keeps in 32 bits.
constexpr JsonValue Integer(double aMin = std::numeric_limits<std::int32_t>::min(),
                            double aMax = std::numeric_limits<std::int32_t>::max())
{
    return {JsonValue::Integer, 0, 0, aMin, aMax};
}
// A number whose value is whole, for a reader that takes 3.0 as 3.
constexpr JsonValue WholeNumber(double aMin = std::numeric_limits<std::int32_t>::min(),
                                double aMax = std::numeric_limits<std::int32_t>::max())
{
    return {JsonValue::Whole, 0, 0, aMin, aMax};
}
constexpr JsonValue Text{JsonValue::String};
// A text that is one of someNames, as a reader that looks it up in its table.
constexpr JsonValue OneOf(std::span<const std::string_view> someNames)
{
    return {JsonValue::String, 0, 0, -Unbounded, Unbounded, someNames};
}
constexpr JsonValue Flag{JsonValue::Bool};
constexpr JsonValue Object{JsonValue::Object};
constexpr JsonValue Array{JsonValue::Array};
// [x, y, ...]: exactly aCount numbers.
constexpr JsonValue Numbers(std::uint8_t aCount, double aMin = -Unbounded, double aMax = Unbounded)
{
    return {JsonValue::Array, JsonValue::Number, aCount, aMin, aMax};
}
// An array of texts, as many as given.
constexpr JsonValue Texts{JsonValue::Array, JsonValue::String};
} // namespace JsonIs

// What a rule over a whole value found wrong: the member name or string value it is at, what is
// wrong, the name or string of an earlier value it clashes with (null when none), in an array the
// element that holds it (-1: the value itself), and for a text that names none of a table's names
// those names, of which the check offers the nearest.
struct JsonFault
{
    const rapidjson::Value* myAt;
    std::string myWhat;
    const rapidjson::Value* myEarlier = nullptr;
    int myElement = -1;
    std::span<const std::string_view> myNames{};
};
// A condition between values that no single member's declaration states: a minimum above its
// maximum, key frames out of time order, one name given to two objects.
using JsonRule = void (*)(const rapidjson::Value& aValue, std::vector<JsonFault>& outFaults);

// For a rule over a list whose reader keeps one entry per name: each element of aList whose
// aMember text an earlier element already gives, as a fault at the later text naming the earlier:
// "\"<aMember>\" \"<text>\" is <anEarlier>" ("the name of an earlier button").
void JsonRepeatedTexts(const rapidjson::Value& aList, const char* aMember, std::string_view anEarlier,
                       std::vector<JsonFault>& outFaults);

// The same for a list whose reader keeps one entry per number (a node's id): the fault is at the
// later element's member name, naming the earlier's.
void JsonRepeatedNumbers(const rapidjson::Value& aList, const char* aMember, std::string_view anEarlier,
                         std::vector<JsonFault>& outFaults);

// A text as a template argument.
template <std::size_t Size>
struct JsonRuleText
{
    constexpr JsonRuleText(const char (&aText)[Size])
    {
        for (std::size_t i = 0; i < Size; ++i)
            myText[i] = aText[i];
    }
    char myText[Size];
};
// JsonRepeatedTexts as a list's rule: .myRule = &JsonEachTextOnce<"Name", "the name of an earlier button">.
template <JsonRuleText Member, JsonRuleText Earlier>
void JsonEachTextOnce(const rapidjson::Value& aList, std::vector<JsonFault>& outFaults)
{
    JsonRepeatedTexts(aList, Member.myText, Earlier.myText, outFaults);
}

template <JsonRuleText Member, JsonRuleText Earlier>
void JsonEachNumberOnce(const rapidjson::Value& aList, std::vector<JsonFault>& outFaults)
{
    JsonRepeatedNumbers(aList, Member.myText, Earlier.myText, outFaults);
}

// One member name a reader looks up, how it reads the member's value (null when it reads the
// value as a whole: a number, a string, a list of those, and looks up no names inside it), and
// what the value must be for the reader to use it.
struct JsonKey
{
    std::string_view myName;
    const JsonKeys* myValue = nullptr;
    JsonValue myIs{};
    // The reader refuses an object without it, or falls back with a warning.
    bool myRequired = false;
};
// aKey, which the reader requires.
constexpr JsonKey JsonRequired(JsonKey aKey)
{
    aKey.myRequired = true;
    return aKey;
}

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
    // What each such member's value must be.
    JsonValue myEachIs{};
    // An array: how each element is read (null: as a whole).
    const JsonKeys* myElements = nullptr;
    // Checked on the value as a whole.
    JsonRule myRule = nullptr;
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
