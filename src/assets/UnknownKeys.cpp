/*
 * Walks a parsed json document against a JsonKeys declaration and collects the places that do not
 * match it: undeclared member names, values whose kind, range, length or name table does not fit,
 * absent required members, and faults reported by a section's own rule. Find drives the walk with
 * an explicit stack of Pending entries, each pairing a value with the declaration that governs it
 * and the path of steps to it. Refusal and the text helpers turn a mismatch into a sentence, and
 * Nearest, built on Distance, proposes the closest known name. Each Unknown carries either a fault
 * sentence or a bare name with its guess, which Describe and PathText render.
 */
#include "assets/UnknownKeys.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>
#include <utility>

namespace UnknownKeys
{
namespace
{
std::string Lower(std::string_view aText)
{
    // Each byte goes through unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::string lower(aText);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char aCharacter) { return static_cast<char>(std::tolower(aCharacter)); });
    return lower;
}

// One-letter insertions, removals and changes; a letter that differs only in case costs half, so
// "rotation" is nearest to "Rotation". In halves.
std::size_t Distance(std::string_view aFrom, std::string_view aTo)
{
    // Letters are matched on the lowered copies, and the raw ones decide the half cost.
    // Distance("rotation", "Rotation") is 1, and Distance("rotaton", "rotation") is 2, one
    // insertion.
    const std::string from = Lower(aFrom), to = Lower(aTo);
    std::vector<std::size_t> row(to.size() + 1), next(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = 2 * j;
    for (std::size_t i = 1; i <= from.size(); ++i)
    {
        next[0] = 2 * i;
        for (std::size_t j = 1; j <= to.size(); ++j)
        {
            // Two halves when the letters differ in any case, one when they differ only in case,
            // and none when they are equal.
            const std::size_t change = from[i - 1] != to[j - 1] ? 2 : aFrom[i - 1] != aTo[j - 1] ? 1 : 0;
            next[j] = std::min({row[j] + 2, next[j - 1] + 2, row[j - 1] + change});
        }
        std::swap(row, next);
    }
    // After the last swap, row holds the final row, so the result is in halves, not letters.
    return row[to.size()];
}

// One value still to visit, with the declaration that governs it and the steps from the root to
// it.
struct Pending
{
    const rapidjson::Value* myValue;
    const JsonKeys* myKeys;
    std::vector<Step> myWhere;
    // The name of the member that holds the value (an array's, for its elements); null at the root.
    const rapidjson::Value* myHolder = nullptr;
};

// Any one matching bit is enough. Whole takes 3.0 as well as 3, while Integer needs a value the
// parser stored as an integer, so 3.0 fails Integer.
bool ValueIsKind(const rapidjson::Value& aValue, std::uint8_t someKinds)
{
    return ((someKinds & JsonValue::Bool) && aValue.IsBool()) ||
           ((someKinds & JsonValue::Integer) && (aValue.IsInt64() || aValue.IsUint64())) ||
           ((someKinds & JsonValue::Number) && aValue.IsNumber()) ||
           ((someKinds & JsonValue::Whole) && aValue.IsNumber() &&
            aValue.GetDouble() == std::trunc(aValue.GetDouble())) ||
           ((someKinds & JsonValue::String) && aValue.IsString()) ||
           ((someKinds & JsonValue::Array) && aValue.IsArray()) ||
           ((someKinds & JsonValue::Object) && aValue.IsObject());
}

bool ValueInRange(const rapidjson::Value& aValue, const JsonValue& anIs)
{
    // Non-numbers always pass. NaN and infinity fail any range, and the same bounds also apply to
    // each element of an array.
    if (!aValue.IsNumber())
        return true;
    const double number = aValue.GetDouble();
    return std::isfinite(number) && number >= anIs.myMin && number <= anIs.myMax;
}

std::string DeclaredNumberText(double aValue)
{
    char text[32];
    // Up to ten significant digits, so 0.1 prints as "0.1" and 1e20 as "1e+20".
    std::snprintf(text, sizeof(text), "%.10g", aValue);
    return text;
}

// "a number from 0 up", "an integer from 0 to 4", "a text"; plural for an array's elements.
std::string DeclaredKindsText(std::uint8_t someKinds, const JsonValue& anIs, bool aPlural)
{
    std::vector<std::string> kinds;
    if (someKinds & (JsonValue::Integer | JsonValue::Whole))
        kinds.push_back(aPlural ? "integers" : "an integer");
    else if (someKinds & JsonValue::Number)
        kinds.push_back(aPlural ? "numbers" : "a number");
    // An integer's own 32 bits bound it without saying so.
    const bool hasMin = std::isfinite(anIs.myMin) && anIs.myMin > std::numeric_limits<std::int32_t>::min();
    const bool hasMax = std::isfinite(anIs.myMax) && anIs.myMax < std::numeric_limits<std::int32_t>::max();
    if (!kinds.empty() && (hasMin || hasMax))
    {
        // Equal bounds name the one allowed value, such as "4", or "each 4" for elements.
        if (anIs.myMin == anIs.myMax)
            kinds.back() = aPlural ? "each " + DeclaredNumberText(anIs.myMin) : DeclaredNumberText(anIs.myMin);
        else if (!hasMax)
            kinds.back() += " from " + DeclaredNumberText(anIs.myMin) + " up";
        else if (!hasMin)
            kinds.back() += " up to " + DeclaredNumberText(anIs.myMax);
        else
            kinds.back() += " from " + DeclaredNumberText(anIs.myMin) + " to " + DeclaredNumberText(anIs.myMax);
    }
    if ((someKinds & JsonValue::String) && !anIs.myNames.empty())
    {
        // "Burst or Continuous"; after other kinds, "one of Burst, Continuous"; of a long table
        // its first few.
        constexpr std::size_t Listed = 8;
        const std::size_t count = anIs.myNames.size();
        // With more than 8 names, the text is "one of the 10 names A, B, ..." followed by " ...";
        // alone, two names read "A or B" and three read "A, B or C".
        std::string names = count > Listed   ? "one of the " + std::to_string(count) + " names "
                            : !kinds.empty() ? "one of "
                                             : "";
        for (std::size_t i = 0; i < std::min(count, Listed); ++i)
            names += (i == 0                             ? ""
                      : !kinds.empty() || count > Listed ? ", "
                      : i + 1 == count                   ? " or "
                                                         : ", ") +
                     std::string(anIs.myNames[i]);
        if (count > Listed)
            names += " ...";
        kinds.push_back(names);
    }
    else if (someKinds & JsonValue::String)
        kinds.push_back(aPlural ? "texts" : "a text");
    if (someKinds & JsonValue::Bool)
        kinds.push_back("true or false");
    if (someKinds & JsonValue::Array)
    {
        std::string array = aPlural ? "arrays" : "an array";
        // The elements are described in the plural with the same anIs, so its range and names
        // speak for the elements too.
        if (anIs.myElements != 0)
            array += " of " + (anIs.myLength != 0 ? std::to_string(anIs.myLength) + " " : std::string()) +
                     DeclaredKindsText(anIs.myElements, anIs, true);
        kinds.push_back(array);
    }
    if (someKinds & JsonValue::Object)
        kinds.push_back(aPlural ? "objects" : "an object");
    std::string text;
    // The kinds join with commas and a final " or ": "an integer, a text or an object".
    for (std::size_t i = 0; i < kinds.size(); ++i)
        text += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + kinds[i];
    return text;
}
} // namespace

std::string ValueText(const rapidjson::Value& aValue)
{
    if (aValue.IsNumber())
    {
        // 3.0 as written, not as the 3 it equals.
        std::string text = DeclaredNumberText(aValue.GetDouble());
        // 'e', 'n' and 'i' cover exponents, nan and inf. A parsed 3.0 prints "3" and becomes
        // "3.0", while 1e20 keeps "1e+20".
        if (aValue.IsDouble() && text.find_first_of(".eni") == std::string::npos)
            text += ".0";
        return text;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // This limits doubles nested in arrays and objects, which do not pass through
    // DeclaredNumberText.
    writer.SetMaxDecimalPlaces(6);
    aValue.Accept(writer);
    const std::string_view written(buffer.GetString(), buffer.GetSize());
    // ["a",1] and {"a":1} as an author spaces them: ["a", 1] and {"a": 1}.
    std::string text;
    bool inString = false;
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        const char c = written[i];
        text += c;
        // A quote preceded by a backslash is inside a string and does not toggle, so commas and
        // colons in strings get no space.
        if (c == '"' && (i == 0 || written[i - 1] != '\\'))
            inString = !inString;
        if ((c == ',' || c == ':') && !inString)
            text += ' ';
    }
    constexpr std::size_t Longest = 48;
    // Longer texts keep their first 45 characters and end in "...", 48 in all.
    if (text.size() > Longest)
        text = text.substr(0, Longest - 3) + "...";
    return text;
}

std::string Refusal(std::string_view aName, const rapidjson::Value& aValue, const JsonValue& anIs)
{
    // A declaration with no kinds accepts any value and returns the empty sentence that means
    // "fits".
    if (anIs.myKinds == 0)
        return {};
    bool fits = ValueIsKind(aValue, anIs.myKinds) && ValueInRange(aValue, anIs);
    // A declared length and element kinds are checked only once the array itself fits.
    if (fits && aValue.IsArray() && (anIs.myKinds & JsonValue::Array))
    {
        if (anIs.myLength != 0 && aValue.Size() != anIs.myLength)
            fits = false;
        for (const rapidjson::Value& element : aValue.GetArray())
        {
            if (anIs.myElements != 0 && (!ValueIsKind(element, anIs.myElements) || !ValueInRange(element, anIs)))
                fits = false;
        }
    }
    if (fits && aValue.IsString() && !anIs.myNames.empty())
    {
        const std::string_view text(aValue.GetString(), aValue.GetStringLength());
        // Names match exactly, case included.
        if (std::find(anIs.myNames.begin(), anIs.myNames.end(), text) != anIs.myNames.end())
            return {};
        // A text the reader looks up in its table: the table's names, and the nearest of them.
        JsonValue names = anIs;
        names.myKinds = JsonValue::String;
        const std::string nearest = Nearest(text, {anIs.myNames.begin(), anIs.myNames.end()});
        return "\"" + std::string(aName) + "\" " + ValueText(aValue) + " is not " +
               DeclaredKindsText(JsonValue::String, names, false) +
               (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?");
    }
    if (fits)
        return {};
    return "\"" + std::string(aName) + "\" " + ValueText(aValue) + " is not " +
           DeclaredKindsText(anIs.myKinds, anIs, false);
}

std::string Nearest(std::string_view aName, const std::vector<std::string_view>& someNames)
{
    std::string_view best;
    std::size_t bestDistance = 0;
    for (std::string_view name : someNames)
    {
        const std::size_t distance = Distance(aName, name);
        // Strict less keeps the earliest of equally near names.
        if (best.empty() || distance < bestDistance)
        {
            best = name;
            bestDistance = distance;
        }
    }
    // A name that shares less than half its letters with the nearest is no misspelling of it.
    if (bestDistance > std::max(aName.size(), best.size()))
        return {};
    return std::string(best);
}

std::vector<Unknown> Find(const rapidjson::Value& aRoot, const JsonKeys& someKeys)
{
    std::vector<Unknown> unknowns;
    // The places a rule refused.
    std::unordered_set<const rapidjson::Value*> ruled;
    // The root has no holding member name, so its holder stays null.
    std::vector<Pending> pending{{&aRoot, &someKeys, {}}};
    while (!pending.empty())
    {
        // Taken from the back, so the walk is depth first.
        Pending current = std::move(pending.back());
        pending.pop_back();
        const JsonKeys& keys = *current.myKeys;
        if (keys.myRule != nullptr)
        {
            std::vector<JsonFault> faults;
            keys.myRule(*current.myValue, faults);
            for (JsonFault& fault : faults)
            {
                std::vector<Step> where = current.myWhere;
                // A rule's fault inside an array adds that element's index to the path.
                if (fault.myElement >= 0)
                    where.push_back({std::string(), std::size_t(fault.myElement)});
                ruled.insert(fault.myAt);
                if (!fault.myNames.empty() && fault.myAt->IsString())
                {
                    const std::string nearest = Nearest({fault.myAt->GetString(), fault.myAt->GetStringLength()},
                                                        {fault.myNames.begin(), fault.myNames.end()});
                    fault.myWhat += nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?";
                }
                // A rule fault goes in as a sentence at the place the rule named, with no
                // nearest-name guess of its own.
                unknowns.push_back({fault.myAt, std::move(where), {}, std::move(fault.myWhat), fault.myEarlier});
            }
        }
        // Children go on the stack last first, so they come off in the document's order.
        std::vector<Pending> children;
        if (current.myValue->IsObject())
        {
            std::vector<std::string_view> known;
            // The known names this object's unknown ones are taken for: a misspelt required member
            // is one report, the unknown name's.
            std::vector<std::string> meant;
            for (const JsonKey& key : keys.myMembers)
                known.push_back(key.myName);
            for (const auto& member : current.myValue->GetObject())
            {
                const std::string_view name(member.name.GetString(), member.name.GetStringLength());
                const JsonKeys* value = keys.myEachMember;
                // Members of any name are each checked against one shared description, and
                // myEachMember governs what lies below them.
                if (keys.myAnyName)
                {
                    if (std::string fault = Refusal(name, member.value, keys.myEachIs); !fault.empty())
                    {
                        // A string value is pointed at itself, any other value at its member name.
                        unknowns.push_back({member.value.IsString() ? &member.value : &member.name,
                                            current.myWhere,
                                            {},
                                            std::move(fault)});
                        continue;
                    }
                }
                else
                {
                    const auto found = std::find_if(keys.myMembers.begin(), keys.myMembers.end(),
                                                    [&](const JsonKey& aKey) { return aKey.myName == name; });
                    if (found == keys.myMembers.end())
                    {
                        // An undeclared name is reported with its nearest declared name, and that
                        // guess is kept in meant.
                        unknowns.push_back({&member.name, current.myWhere, Nearest(name, known), {}});
                        meant.push_back(unknowns.back().myNearest);
                        continue;
                    }
                    value = found->myValue;
                    if (std::string fault = Refusal(name, member.value, found->myIs); !fault.empty())
                    {
                        const rapidjson::Value* at = member.value.IsString() ? &member.value : &member.name;
                        // A value a rule over its object or array already refused is one fault.
                        if (ruled.count(at) == 0)
                            unknowns.push_back({at, current.myWhere, {}, std::move(fault)});
                        // A refused value is not walked into, so nothing below it is reported.
                        continue;
                    }
                }
                // A declared member with no nested declaration is accepted without walking into
                // it.
                if (value != nullptr)
                {
                    std::vector<Step> where = current.myWhere;
                    where.push_back({std::string(name), 0});
                    children.push_back({&member.value, value, std::move(where), &member.name});
                }
            }
            // A member the reader requires, at the object's first member (or, for an empty one,
            // the name of the member holding it).
            const rapidjson::Value* place =
                current.myValue->MemberCount() > 0 ? &current.myValue->MemberBegin()->name : current.myHolder;
            for (const JsonKey& key : keys.myMembers)
            {
                const bool given =
                    std::any_of(current.myValue->MemberBegin(), current.myValue->MemberEnd(), [&](const auto& aMember) {
                        return std::string_view(aMember.name.GetString(), aMember.name.GetStringLength()) == key.myName;
                    });
                const bool misspelt = std::find(meant.begin(), meant.end(), key.myName) != meant.end();
                // A required member is reported missing only when the object does not give it and
                // no unknown name was taken for it: "Sped" given where "Speed" is required yields
                // one report. An empty object with no holder, such as an empty root, has no place
                // to point and reports nothing.
                if (key.myRequired && !given && !misspelt && place != nullptr)
                    unknowns.push_back({place,
                                        current.myWhere,
                                        {},
                                        "\"" + std::string(key.myName) + "\" is missing; the reader needs it"});
            }
        }
        else if (current.myValue->IsArray() && keys.myElements != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < current.myValue->Size(); ++i)
            {
                std::vector<Step> where = current.myWhere;
                where.push_back({std::string(), i});
                // Array elements keep the array's member name as their holder, for the
                // missing-member place above.
                children.push_back({&(*current.myValue)[i], keys.myElements, std::move(where), current.myHolder});
            }
        }
        // Pushed in reverse, so the first child is popped first.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(std::move(*child));
    }
    return unknowns;
}

std::string Describe(const Unknown& anUnknown)
{
    // A fault sentence takes precedence over the unknown-name form.
    if (!anUnknown.myFault.empty())
        return anUnknown.myFault;
    std::string text =
        "unknown key \"" + std::string(anUnknown.myName->GetString(), anUnknown.myName->GetStringLength()) + "\"";
    if (!anUnknown.myNearest.empty())
        text += "; did you mean \"" + anUnknown.myNearest + "\"?";
    return text;
}

std::string PathText(const std::vector<Step>& aWhere)
{
    std::string text;
    for (const Step& step : aWhere)
    {
        // An empty name marks an index step; a named step's index is ignored.
        if (step.myName.empty())
        {
            text += "[" + std::to_string(step.myIndex) + "]";
            continue;
        }
        // A name of letters, digits and underscores as it stands, any other in quotes.
        const bool plain = std::all_of(step.myName.begin(), step.myName.end(), [](unsigned char aCharacter) {
            return std::isalnum(aCharacter) || aCharacter == '_';
        });
        // Steps ("Emitters", 0), ("", 2) and ("my key", 0) give Emitters[2]."my key".
        text += (text.empty() ? "" : ".") + (plain ? step.myName : "\"" + step.myName + "\"");
    }
    return text;
}
} // namespace UnknownKeys
