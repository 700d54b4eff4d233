#include "assets/EnemySettingsAsset.h"

#include "assets/JsonReader.h"
#include "foundation/LogCategories.h"

using Logger::LogLevel;

bool EnemySettingsAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "ESET_");
}

bool EnemySettingsAsset::Load(const std::filesystem::path& aPath)
{
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogEnemySettingsAsset.Log(LogLevel::Error, "Failed to Load EnemySettingsAsset at '{}'! Reason: Could not read file.",
                                  aPath.filename().string());
        return false;
    }

    auto data = std::make_unique<EnemySettingsData>();
    for (const EnemySettingsData::Field& field : EnemySettingsData::Fields)
    {
        const rapidjson::Value* value = nullptr;
        if (!reader.FindValue(field.myPath, value))
            continue;
        if (!value->IsNumber())
        {
            // A typo'd value would otherwise turn into a silent 0.
            LogEnemySettingsAsset.Log(LogLevel::Warning, "Failed to read '{}' in file {}! Reason: Not a number, so it stays 0.",
                                      field.myPath, aPath.string());
            continue;
        }
        (*data).*field.myMember = static_cast<float>(value->GetDouble());
    }
    myResource = std::move(data);
    return true;
}
