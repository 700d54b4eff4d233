/*
 * Finds repeated values of one member across an array's objects, for the list rules. Each value is
 * compared with every earlier distinct one, so the work grows with the square of the list's
 * length. Each repeat becomes a fault at the later occurrence, naming the first and the later
 * element's index. Elements that are not objects, and members missing or of the wrong kind, are
 * skipped.
 */
#include "assets/JsonKeys.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

void JsonRepeatedTexts(const rapidjson::Value& aList, const char* aMember, std::string_view anEarlier,
                       std::vector<JsonFault>& outFaults)
{
    // A non-array is left to the kind check; this rule adds nothing for it.
    if (!aList.IsArray())
        return;
    std::vector<const rapidjson::Value*> texts;
    for (rapidjson::SizeType i = 0; i < aList.Size(); ++i)
    {
        const rapidjson::Value& element = aList[i];
        if (!element.IsObject())
            continue;
        const auto member = element.FindMember(aMember);
        if (member == element.MemberEnd() || !member->value.IsString())
            continue;
        const rapidjson::Value* text = &member->value;
        const auto earlier = std::find_if(texts.begin(), texts.end(),
                                          [&](const rapidjson::Value* anOther) { return *anOther == *text; });
        if (earlier == texts.end())
        {
            texts.push_back(text);
            continue;
        }
        outFaults.push_back({text,
                             "\"" + std::string(aMember) + "\" \"" +
                                 std::string(text->GetString(), text->GetStringLength()) + "\" is " +
                                 std::string(anEarlier),
                             *earlier, int(i)});
    }
}

void JsonRepeatedNumbers(const rapidjson::Value& aList, const char* aMember, std::string_view anEarlier,
                         std::vector<JsonFault>& outFaults)
{
    if (!aList.IsArray())
        return;
    // The member's name of each element that gives a number: a number has no place of its own.
    std::vector<rapidjson::Value::ConstMemberIterator> numbers;
    for (rapidjson::SizeType i = 0; i < aList.Size(); ++i)
    {
        const rapidjson::Value& element = aList[i];
        if (!element.IsObject())
            continue;
        const auto member = element.FindMember(aMember);
        if (member == element.MemberEnd() || !member->value.IsNumber())
            continue;
        const auto earlier = std::find_if(numbers.begin(), numbers.end(), [&](const auto& anOther) {
            // Compared as doubles, so 2 and 2.0 count as the same number.
            return anOther->value.GetDouble() == member->value.GetDouble();
        });
        if (earlier == numbers.end())
        {
            numbers.push_back(member);
            continue;
        }
        char number[32];
        // "%.17g" prints enough digits for the shown value to read back as the same double.
        std::snprintf(number, sizeof(number), "%.17g", member->value.GetDouble());
        outFaults.push_back({&member->name,
                             "\"" + std::string(aMember) + "\" " + number + " is " + std::string(anEarlier),
                             &(*earlier)->name, int(i)});
    }
}
