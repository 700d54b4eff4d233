// A camera sequence's key-frame times.

#include "JsonAssetNames.h"

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

// Passes each element of "KeyFrames" and then "Frames" to NotNegative for its "Time", labelling
// reports with the sequence and the index, as in "Frames[2]: ". A list that is missing or is not
// an array is skipped.
void CheckSequence(const rapidjson::Value& aRoot, const std::string& aName, Reports& aReports)
{
    for (const char* frames : {"KeyFrames", "Frames"})
    {
        const rapidjson::Value* list = FindMember(aRoot, frames);
        if (!list || !list->IsArray())
            continue;
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
            NotNegative((*list)[i], "Time",
                        "camera sequence " + Quoted(aName) + ": " + frames + "[" + std::to_string(i) + "]: ", aReports);
    }
}
} // namespace JsonAssetCheck::NameCheck
