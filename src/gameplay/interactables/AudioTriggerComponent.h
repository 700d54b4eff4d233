#pragma once
// A narration volume: the first entry starts its event under "event:/Custom/", its subtitles and
// its linked audio sources; every entry may fade the music, and a dance zone makes the player
// dance while inside.

#include "foundation/Event.h"
#include "scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioTriggerComponent : public Component
{
public:
    AudioTriggerComponent();
    ~AudioTriggerComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    void SetTriggerIndex(std::int32_t anIndex) { myTriggerIndex = anIndex; }
    void SetEventName(const std::string& aName) { myEventName = aName; }
    // 0 none, 1 fade the music in, 2 fade it out.
    void SetMusicFade(std::int32_t aFade) { myMusicFade = aFade; }
    void SetDanceZone(bool aDanceZone) { myDanceZone = aDanceZone; }

    std::int32_t GetTriggerIndex() const { return myTriggerIndex; }
    const std::string& GetEventName() const { return myEventName; }
    std::int32_t GetMusicFade() const { return myMusicFade; }
    bool IsDanceZone() const { return myDanceZone; }
    bool HasPlayed() const { return myPlayed; }
    const std::vector<GameObject*>& GetLinkedSources() const { return myLinkedSources; }

private:
    void OnEnter();
    void SetDancing(bool aDancing) const;

    CommonUtilities::TEventListener myListener;
    std::int32_t myTriggerIndex = -1;
    bool myPlayed = false;
    bool myDanceZone = false;
    std::vector<GameObject*> myLinkedSources;
    std::string myEventName;
    std::int32_t myMusicFade = 0;
};
