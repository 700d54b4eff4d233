#pragma once
// Places the sound system's listener on its game object. One listener is active in the whole
// process at a time; main thread only.

#include "scene/Component.h"

class AudioListenerComponent : public Component
{
public:
    AudioListenerComponent() = default;
    ~AudioListenerComponent() override;

    void Update(float aDeltaTime) override;
    void OnDestroy() override;

    // True deactivates the listener active so far.
    void SetActive(bool aIsActive);
    bool IsActive() const { return ourActiveListener == this; }
    static AudioListenerComponent* GetActive() { return ourActiveListener; }

private:
    static inline AudioListenerComponent* ourActiveListener = nullptr;
};
