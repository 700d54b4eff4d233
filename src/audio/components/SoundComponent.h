#pragma once
// Named 3-D sound events that follow their game object. Each name is one event instance of the
// audio manager at the path prefix + name.

#include "audio/SoundEventHandle.h"
#include "foundation/Vector.h"
#include "scene/Component.h"

#include <string>
#include <unordered_map>

class SoundComponent : public Component
{
public:
    SoundComponent() = default;
    ~SoundComponent() override = default;

    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    void SetEventPathPrefix(const std::string& aPrefix) { myEventPathPrefix = aPrefix; }
    void SetOffset(const CommonUtilities::Vector3f& aOffset) { myOffset = aOffset; }
    // False when the name is known already or its event does not exist.
    bool AddSound(const std::string& aName);
    // Makes the name the default sound (also when adding it fails), then adds it.
    bool SetSound(const std::string& aName);
    // Starts at the owner's position; the offset applies from the next update on.
    bool PlaySound(const std::string& aName);
    bool Play();
    // Stops at once.
    bool StopSound(const std::string& aName);
    void SetTriggerIndex(int aIndex) { myTriggerIndex = aIndex; }
    int GetTriggerIndex() const { return myTriggerIndex; }

private:
    CommonUtilities::Vector3f myOffset;
    std::string myEventPathPrefix;
    std::unordered_map<std::string, SoundEventHandle> mySounds;
    int myTriggerIndex = -1;
    std::string myDefaultSound;
};
