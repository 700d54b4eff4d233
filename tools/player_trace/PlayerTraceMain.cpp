// vimo_player_trace: runs the player through an input script and prints one line per frame, for
// people tuning the player or replaying what its tests check.
//
// Usage: vimo_player_trace SCRIPT.json
//   { "dt": seconds per frame, "seconds": run length, "scene": name (unlocks by name; default
//     "PlayerTrace", everything unlocked),
//     "keys": [ { "at": seconds, "key": SDL key name ("D", "Space", "Left Shift"), "down": bool } ] }
// The course: a floor with its top at y = 0, a 30° ramp rising along +x from x = 800, a 110 cm
// tunnel along +x from x = 150 at z = -600 and a wall at z = 600. The player is assembled as the
// "Player" factory will (capsule, controller, movement) and dropped in at the origin. No camera
// object: the stick's axes are world x and z. Without the player's clips Landing does not end.

#include "RunFolder.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/AssetTypeRegistration.h"
#include "assets/AssetRegistry.h"
#include "assets/InputMapAsset.h"
#include "engine/InputSystem.h"
#include "engine/VimoWindow.h"
#include "foundation/Timer.h"
#include "gameplay/PlayerControllerComponent.h"
#include "gameplay/PlayerMovementComponent.h"
#include "physics/PhysicsEngine.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "support/EngineTestAccess.h"

namespace
{
using CommonUtilities::Vector3f;

struct KeyEvent
{
    float myAt = 0.0f;
    SDL_Scancode myKey = SDL_SCANCODE_UNKNOWN;
    bool myDown = false;
};

struct Script
{
    float myDt = 1.0f / 60.0f;
    float mySeconds = 1.0f;
    std::string myScene = "PlayerTrace";
    std::vector<KeyEvent> myKeys;
};

bool ReadScript(const char* aPath, Script& aScript)
{
    std::ifstream in(aPath);
    if (!in)
    {
        std::fprintf(stdout, "the script '%s' could not be opened\n", aPath);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError() || !document.IsObject())
    {
        std::fprintf(stdout, "the script '%s' is not a json object\n", aPath);
        return false;
    }
    if (document.HasMember("dt") && document["dt"].IsNumber())
        aScript.myDt = document["dt"].GetFloat();
    if (document.HasMember("seconds") && document["seconds"].IsNumber())
        aScript.mySeconds = document["seconds"].GetFloat();
    if (document.HasMember("scene") && document["scene"].IsString())
        aScript.myScene = document["scene"].GetString();
    if (!(aScript.myDt > 0.0f && aScript.myDt <= 0.5f) || !(aScript.mySeconds >= 0.0f && aScript.mySeconds <= 600.0f))
    {
        std::fprintf(stdout, "the script '%s' has a dt outside (0, 0.5] or seconds outside [0, 600]\n", aPath);
        return false;
    }
    if (document.HasMember("keys") && document["keys"].IsArray())
        for (const auto& entry : document["keys"].GetArray())
        {
            KeyEvent key;
            if (!entry.IsObject() || !entry.HasMember("key") || !entry["key"].IsString())
            {
                std::fprintf(stdout, "the script '%s' has a key entry without a \"key\" name\n", aPath);
                return false;
            }
            key.myKey = SDL_GetScancodeFromName(entry["key"].GetString());
            if (key.myKey == SDL_SCANCODE_UNKNOWN)
            {
                std::fprintf(stdout, "the script '%s' names an unknown key '%s'\n", aPath, entry["key"].GetString());
                return false;
            }
            key.myAt = entry.HasMember("at") && entry["at"].IsNumber() ? entry["at"].GetFloat() : 0.0f;
            key.myDown = entry.HasMember("down") && entry["down"].IsBool() && entry["down"].GetBool();
            aScript.myKeys.push_back(key);
        }
    return true;
}

GameObject* Block(Scene& aScene, const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents,
                  float aTurnAboutZ = 0.0f)
{
    GameObject* object = aScene.GetGameObjectManager()->CreateGameObject(aName);
    object->GetTransform().SetPosition(aCentre);
    object->GetTransform().SetRotation(Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, aTurnAboutZ));
    object->AddComponent<RigidStaticComponent>();
    object->AddComponent<BoxColliderComponent>()->SetHalfExtents(aHalfExtents);
    return object;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vimo_player_trace SCRIPT.json\n");
        return 2;
    }
    Script script;
    if (!ReadScript(argv[1], script))
        return 1;
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_player_trace: no Settings.json here or in the bin folder beside the tool\n");
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "vimo_player_trace: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }

    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    registry->ScanAssetFolder();

    int result = 0;
    {
        auto window = std::make_shared<VimoWindow>();
        window->SetSize({160u, 90u});
        InputSystem* input = InputSystem::Create();
        input->SetWindow(window);
        if (!input->AddInputMap("INPUT_Game", registry->GetAsset<InputMapAsset>("INPUT_Game")))
        {
            std::fprintf(stdout, "the input map 'INPUT_Game' could not be loaded\n");
            result = 1;
        }
        PhysicsEngine physics;
        Timer timer;
        timer.SetMaxDeltaTime(0.5f);
        Engine engine;
        EngineTestAccess::SetTimer(engine, &timer);
        EngineTestAccess::SetPhysicsEngine(engine, &physics);
        EngineTestAccess::Publish(&engine);
        if (result == 0 && !physics.Initialize())
        {
            std::fprintf(stdout, "the physics engine could not be started\n");
            result = 1;
        }
        if (result == 0)
        {
            Scene scene;
            scene.SetName(script.myScene.c_str());
            Block(scene, "Floor", {0.0f, -50.0f, 0.0f}, {6000.0f, 50.0f, 6000.0f});
            const float ramp = 30.0f * 3.14159265f / 180.0f;
            Block(scene, "Ramp", {800.0f + 500.0f * std::cos(ramp), 500.0f * std::sin(ramp) - 10.0f, 0.0f},
                  {500.0f, 10.0f, 300.0f}, ramp);
            Block(scene, "TunnelRoof", {350.0f, 160.0f, -600.0f}, {200.0f, 50.0f, 150.0f});
            Block(scene, "Wall", {0.0f, 300.0f, 600.0f}, {600.0f, 300.0f, 20.0f});

            GameObject* player = scene.GetGameObjectManager()->CreateGameObject("Player");
            player->AddTag("Player");
            auto* capsule = player->AddComponent<CapsuleControllerComponent>();
            capsule->SetLayer(2);
            capsule->SetHeight(80.0f);
            capsule->SetRadius(25.0f);
            capsule->SetOffset({0.0f, 25.0f + 40.0f, 0.0f});
            auto* controller = player->AddComponent<PlayerControllerComponent>();
            player->AddComponent<PlayerMovementComponent>();

            std::int64_t now = timer.GetStartTicks();
            std::size_t nextKey = 0;
            const int frames = static_cast<int>(std::lround(script.mySeconds / script.myDt));
            std::printf("# frame t state x y z vx vy vz speed height grounded\n");
            for (int frame = 0; frame < frames; ++frame)
            {
                const float t = static_cast<float>(frame) * script.myDt;
                for (; nextKey < script.myKeys.size() && script.myKeys[nextKey].myAt <= t + 1e-5f; ++nextKey)
                {
                    SDL_Event event{};
                    event.type = script.myKeys[nextKey].myDown ? SDL_KEYDOWN : SDL_KEYUP;
                    event.key.state = script.myKeys[nextKey].myDown ? SDL_PRESSED : SDL_RELEASED;
                    event.key.keysym.scancode = script.myKeys[nextKey].myKey;
                    input->HandleSDLEvent(event);
                }
                input->Update();
                now += static_cast<std::int64_t>(static_cast<double>(script.myDt) * 1e9 + 0.5);
                timer.UpdateAt(now);
                scene.Update(script.myDt);
                const Vector3f p = player->GetTransform().GetPosition();
                const Vector3f v = capsule->GetVelocity();
                const auto state = globalEntityStateTypeNames.find(controller->GetCurrentState());
                std::printf("%d %.4f %s height=%.1f x=%.1f y=%.1f z=%.1f vx=%.1f vy=%.1f vz=%.1f speed=%.1f "
                            "grounded=%d\n",
                            frame, t + script.myDt,
                            state != globalEntityStateTypeNames.end() ? state->second.c_str() : "?",
                            capsule->GetHeight(), p.x, p.y, p.z, v.x, v.y, v.z, std::hypot(v.x, v.z),
                            capsule->IsGrounded() ? 1 : 0);
            }
        }
        EngineTestAccess::Publish(nullptr);
        InputSystem::Destroy();
    }
    AssetRegistry::Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return result;
}
