#include "assets/JsonKeys.h"

#include <rapidjson/document.h>

#include <algorithm>

void JsonRepeatedTexts(const rapidjson::Value& aList, const char* aMember, std::string_view anEarlier,
                       std::vector<JsonFault>& outFaults)
{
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
