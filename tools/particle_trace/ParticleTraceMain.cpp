// vimo_particle_trace: loads a particle emitter asset through the registry, runs a particle system
// holding it at a fixed step and prints per step the live particle count and the box around the
// live particles, so an effect can be tuned without the game.
// Usage: vimo_particle_trace <PES_name> [seconds = 2] [steps per second = 60]
// Runs from the game's working directory (build/bin, which holds Settings.json); started from
// elsewhere it uses the bin folder beside its own. The graphics engine starts on a hidden
// offscreen window first, as the emitter's material is made through it.

#include "RunFolder.h"
#include "app/AssetTypeRegistration.h"
#include "app/WindowSettings.h"
#include "assets/AssetRegistry.h"
#include "engine/VimoWindow.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleSystem.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
bool ParsePositive(std::string_view aText, double& anOut)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
    if (error != std::errc() || end != aText.data() + aText.size() || !(value > 0.0) || value > 1.0e6)
        return false;
    anOut = value;
    return true;
}

struct Box
{
    CommonUtilities::Vector3<float> myMin{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max()};
    CommonUtilities::Vector3<float> myMax{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                          -std::numeric_limits<float>::max()};

    void Add(const CommonUtilities::Vector4<float>& aPoint)
    {
        myMin = {std::min(myMin.x, aPoint.x), std::min(myMin.y, aPoint.y), std::min(myMin.z, aPoint.z)};
        myMax = {std::max(myMax.x, aPoint.x), std::max(myMax.y, aPoint.y), std::max(myMax.z, aPoint.z)};
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
    {
        std::fprintf(stderr, "usage: vimo_particle_trace <PES_name> [seconds = 2] [steps per second = 60]\n");
        return 2;
    }
    // A file path names its asset by the stem.
    const std::string name = std::filesystem::path(argv[1]).stem().string();
    double seconds = 2.0;
    double rate = 60.0;
    if ((argc > 2 && !ParsePositive(argv[2], seconds)) || (argc > 3 && !ParsePositive(argv[3], rate)))
    {
        std::fprintf(stderr, "vimo_particle_trace: seconds and steps per second must be positive numbers\n");
        return 2;
    }
    if (!ToolSupport::EnterRunFolder())
    {
        std::fprintf(stderr, "vimo_particle_trace: no Settings.json here or in the bin folder beside the tool\n");
        return 1;
    }

    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "vimo_particle_trace: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    AssetRegistry* registry = AssetRegistry::Create();
    AssetTypeRegistration::AddIgnoredExtensions(*registry);
    AssetTypeRegistration::RegisterAssetTypes(*registry);
    int result = 0;
    try
    {
        // Settings.json as the game reads it before anything: a file the game refuses, refused alike.
        WindowSettings::Read(std::filesystem::current_path() / "Settings.json");
        registry->ScanAssetFolder();
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stderr, "vimo_particle_trace: the run folder or its asset folder could not be read: %s\n",
                     anError.what());
        result = 1;
    }

    std::unique_ptr<VimoWindow> window;
    if (result == 0)
    {
        window = std::make_unique<VimoWindow>();
        window->SetSize({64u, 64u});
        if (!GraphicsEngine::Create()->Initialize(window->GetHWND()))
        {
            std::fprintf(stderr, "vimo_particle_trace: the graphics engine could not be initialised\n");
            result = 1;
        }
    }
    if (result == 0)
    {
        const std::shared_ptr<ParticleEmitterAsset> asset = registry->GetAsset<ParticleEmitterAsset>(name);
        if (!asset)
        {
            std::fprintf(stderr, "vimo_particle_trace: '%s' did not load as a particle emitter asset\n", name.c_str());
            result = 1;
        }
        else
        {
            auto system = std::make_shared<ParticleSystem>();
            // Shares ownership of the asset, as a component does.
            system->AddEmitter(std::shared_ptr<ParticleEmitterSettings>(asset, asset.get()));
            std::printf("emitter '%s' (%s), settings '%s', %zu particles, sphere (%g, %g, %g) r %g cm\n", name.c_str(),
                        asset->Type == ParticleEmitterSettings::Burst ? "burst" : "continuous", asset->Name.c_str(),
                        system->GetEmitters().empty() ? std::size_t{0}
                                                      : system->GetEmitters()[0]->GetParticles().size(),
                        asset->BoundingSphere.X, asset->BoundingSphere.Y, asset->BoundingSphere.Z,
                        asset->BoundingSphere.Radius);

            const float step = static_cast<float>(1.0 / rate);
            const long steps = static_cast<long>(seconds * rate + 0.5);
            for (long i = 1; i <= steps; ++i)
            {
                system->Update(step);
                std::size_t live = 0;
                Box box;
                for (const auto& emitter : system->GetEmitters())
                {
                    for (const Particle& particle : emitter->GetParticles())
                    {
                        if (particle.myAge >= 0.0f && particle.myAge < particle.myLifeTime)
                        {
                            ++live;
                            box.Add(particle.myPosition);
                        }
                    }
                }
                if (live == 0)
                {
                    std::printf("t=%.4f live=0%s\n", static_cast<double>(i) / rate,
                                system->GetEmitters().empty() ? " finished" : "");
                    continue;
                }
                std::printf("t=%.4f live=%zu box=(%.1f, %.1f, %.1f)-(%.1f, %.1f, %.1f)\n",
                            static_cast<double>(i) / rate, live, box.myMin.x, box.myMin.y, box.myMin.z, box.myMax.x,
                            box.myMax.y, box.myMax.z);
            }
        }
    }
    if (GraphicsEngine::Get())
        GraphicsEngine::Destroy();
    window.reset();
    AssetRegistry::Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    return result;
}
