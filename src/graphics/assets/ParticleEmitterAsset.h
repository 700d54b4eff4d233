#pragma once
// A particle emitter description read from a "PES_" json file. The asset object is the settings
// record itself: emitters hold the settings through a shared reference to the asset.

#include "assets/Asset.h"
#include "graphics/particles/ParticleEmitterSettings.h"

#include <rapidjson/fwd.h>

struct JsonKeys;

class ParticleEmitterAsset : public Asset, public ParticleEmitterSettings
{
public:
    ParticleEmitterAsset() = default;
    ~ParticleEmitterAsset() override;

    // The file name begins with "PES_".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Fills the settings from the file; false after a warning naming the file and the key. The
    // registry drops an asset whose load failed, so values written before the failure never reach
    // an emitter.
    bool Load(const std::filesystem::path& aPath) override;
    // The member names Load looks up, for the build's check of a file.
    static const JsonKeys& DeclaredKeys();

    // A start value: a number (constant), an object with "RandomFloatMin"/"RandomFloatMax"
    // (random float) or else with integers "RandomIntMin"/"RandomIntMax" (random integer). False
    // for anything else; an object without a usable pair also logs a warning.
    static bool ReadParticleValue(const rapidjson::Value& aValue, ParticleValue& aOut);
};
