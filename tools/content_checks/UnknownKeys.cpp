/*
 * Finds object member names that a JsonKeys schema does not list, each with the nearest listed
 * name as a suggestion, and formats them. Find walks the document depth first using an explicit
 * stack of Pending entries. Each entry pairs a value with the schema that applies to it and the
 * path of Steps that leads there. Nearest, built on an edit distance that counts case, supplies
 * the suggestions. Describe turns an Unknown into a message, and PathText turns its path into
 * text.
 */
#include "UnknownKeys.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace UnknownKeys
{
namespace
{
// The lambda takes unsigned char so that bytes above 127 never reach tolower as negative values.
std::string Lower(std::string_view aText)
{
    std::string lower(aText);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char aCharacter) { return static_cast<char>(std::tolower(aCharacter)); });
    return lower;
}

// One-letter insertions, removals and changes; a letter that differs only in case costs half, so
// "rotation" is nearest to "Rotation". In halves.
std::size_t Distance(std::string_view aFrom, std::string_view aTo)
{
    // An edit distance kept in two rows, with every cost doubled so that a difference in case
    // alone can cost 1. "Rotaton" to "rotation" costs 2 for the missing 'i' plus 1 for the case of
    // 'R', giving 3.
    const std::string from = Lower(aFrom), to = Lower(aTo);
    std::vector<std::size_t> row(to.size() + 1), next(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = 2 * j;
    for (std::size_t i = 1; i <= from.size(); ++i)
    {
        next[0] = 2 * i;
        for (std::size_t j = 1; j <= to.size(); ++j)
        {
            // Letters that differ even when lowercased cost 2; letters that match lowercased but
            // differ as written cost 1.
            const std::size_t change = from[i - 1] != to[j - 1] ? 2 : aFrom[i - 1] != aTo[j - 1] ? 1 : 0;
            next[j] = std::min({row[j] + 2, next[j - 1] + 2, row[j - 1] + change});
        }
        std::swap(row, next);
    }
    return row[to.size()];
}

// A value still to visit, the schema that applies to it and its path from the root.
struct Pending
{
    const rapidjson::Value* myValue;
    const JsonKeys* myKeys;
    std::vector<Step> myWhere;
};
} // namespace

std::string Nearest(std::string_view aName, const std::vector<std::string_view>& someNames)
{
    std::string_view best;
    // best starts empty, so the first name is always taken; with no names the result is an empty
    // string.
    std::size_t bestDistance = 0;
    for (std::string_view name : someNames)
    {
        const std::size_t distance = Distance(aName, name);
        if (best.empty() || distance < bestDistance)
        {
            best = name;
            bestDistance = distance;
        }
    }
    // A name that shares less than half its letters with the nearest is no misspelling of it.
    if (bestDistance > std::max(aName.size(), best.size()))
        return {};
    // Since distances are in halves, the limit is half the longer name's letters: "ab" to "xy"
    // costs 4, which is over 2, so nothing is returned, while "ab" to "ax" costs 2 and "ax" is
    // returned.
    return std::string(best);
}

// Only the member names of objects are checked. A schema with myAnyName accepts every name and
// applies myEachMember to each value. Otherwise a name must match a myMembers entry exactly, case
// included, and takes that entry's value schema. A null schema stops the walk at that value, and
// an array is entered only when myElements is set.
std::vector<Unknown> Find(const rapidjson::Value& aRoot, const JsonKeys& someKeys)
{
    std::vector<Unknown> unknowns;
    std::vector<Pending> pending{{&aRoot, &someKeys, {}}};
    while (!pending.empty())
    {
        Pending current = std::move(pending.back());
        pending.pop_back();
        const JsonKeys& keys = *current.myKeys;
        // Children go on the stack last first, so they come off in the document's order.
        std::vector<Pending> children;
        if (current.myValue->IsObject())
        {
            std::vector<std::string_view> known;
            for (const JsonKey& key : keys.myMembers)
                known.push_back(key.myName);
            for (const auto& member : current.myValue->GetObject())
            {
                const std::string_view name(member.name.GetString(), member.name.GetStringLength());
                const JsonKeys* value = keys.myEachMember;
                if (!keys.myAnyName)
                {
                    const auto found = std::find_if(keys.myMembers.begin(), keys.myMembers.end(),
                                                    [&](const JsonKey& aKey) { return aKey.myName == name; });
                    if (found == keys.myMembers.end())
                    {
                        // An unknown member is reported with the path of the object holding it and
                        // is not descended into.
                        unknowns.push_back({&member.name, current.myWhere, Nearest(name, known)});
                        continue;
                    }
                    value = found->myValue;
                }
                if (value != nullptr)
                {
                    std::vector<Step> where = current.myWhere;
                    where.push_back({std::string(name), 0});
                    children.push_back({&member.value, value, std::move(where)});
                }
            }
        }
        else if (current.myValue->IsArray() && keys.myElements != nullptr)
        {
            for (rapidjson::SizeType i = 0; i < current.myValue->Size(); ++i)
            {
                // An element step has an empty name and its index, which is how PathText tells it
                // from a member step.
                std::vector<Step> where = current.myWhere;
                where.push_back({std::string(), i});
                children.push_back({&(*current.myValue)[i], keys.myElements, std::move(where)});
            }
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(std::move(*child));
    }
    return unknowns;
}

std::string Describe(const Unknown& anUnknown)
{
    std::string text =
        "unknown key \"" + std::string(anUnknown.myName->GetString(), anUnknown.myName->GetStringLength()) + "\"";
    // The suggestion is added only when Nearest found a name within its limit.
    if (!anUnknown.myNearest.empty())
        text += "; did you mean \"" + anUnknown.myNearest + "\"?";
    return text;
}

std::string PathText(const std::vector<Step>& aWhere)
{
    // Steps are joined with no separator: member a, then element 2, then member b give "a"[2]"b".
    std::string text;
    for (const Step& step : aWhere)
        text += step.myName.empty() ? "[" + std::to_string(step.myIndex) + "]" : "\"" + step.myName + "\"";
    return text;
}
} // namespace UnknownKeys
