#include "assets/CameraSettingsAsset.h"

#include "assets/JsonReader.h"
#include "foundation/LogCategories.h"

using Logger::LogLevel;

bool CameraSettingsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "CSET_");
}

bool CameraSettingsAsset::Load(const std::filesystem::path& aPath)
{
    // The reader logs why a file cannot be opened or parsed.
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
        return false;

    auto settings = std::make_unique<CameraSettings>();
    for (const CameraSettings::Field& field : CameraSettings::Fields)
    {
        const rapidjson::Value* value = nullptr;
        if (!reader.FindValue(field.myPath, value))
            continue;
        if (!value->IsNumber())
        {
            // A typo'd value would otherwise turn into a silent 0.
            LogAssetManager.Log(LogLevel::Warning, "Failed to read '{}' in file {}! Reason: Not a number, so it stays 0.",
                                field.myPath, aPath.string());
            continue;
        }
        (*settings).*field.myMember = static_cast<float>(value->GetDouble());
    }
    myResource = std::move(settings);
    return true;
}
