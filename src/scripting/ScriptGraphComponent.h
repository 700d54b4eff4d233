#pragma once
// Attaches script graphs (".graph" assets) to a game object and drives them from its life:
// "InitializeEvent" on start (main graph only), "TickEvent" every frame with "Delta Time", and
// "ResetEvent" after the reset-scripts event. Latent resumptions queued for its graphs run at the
// start of its update, on the main thread.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/LevelData.h"
#include "foundation/Event.h"
#include "foundation/StringHash.h"
#include "scene/Component.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraphArguments.h"

class ScriptGraph;
class ScriptGraphAsset;

class ScriptGraphComponent : public Component
{
public:
    // Posted on the global event manager when the player dies; no payload.
    static constexpr std::uint32_t ResetScriptsEventId = 0x84567251;

    ScriptGraphComponent();
    ~ScriptGraphComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;
    void LateUpdate(float aDeltaTime) override;

    // The graph asset found by name in the asset registry; false when there is none.
    bool SetGraph(const char* aGraphName);
    // False for a graph of that name already added, or when the component has no owner yet
    // (the graph then stays but is neither indexed nor the main graph).
    bool AddGraph(std::shared_ptr<ScriptGraphAsset> aAsset);
    std::shared_ptr<ScriptGraph> GetGraph(std::string_view aName) const;
    std::shared_ptr<ScriptGraph> GetMainGraph() const { return myMainGraph; }
    const std::vector<std::shared_ptr<ScriptGraph>>& GetGraphs() const { return myGraphs; }
    ScriptGraphArguments& GetArguments() { return myArguments; }

    // Sets the named argument; an argument that already holds another type keeps its value.
    template <typename T>
    void SetVariable(std::string_view aName, const T& aValue)
    {
        auto entry = myArguments.find(aName);
        if (entry == myArguments.end())
            entry = myArguments.emplace(std::string(aName), PinValue::CreateOf<T>()).first;
        if (T* value = entry->second.Get<T>())
            *value = aValue;
    }
    // The alternative the value holds; a valueless value throws std::bad_variant_access.
    void SetVariable(std::string_view aName, const LevelPropertyValue& aValue);

private:
    CommonUtilities::TEventListener myListener;
    std::vector<std::shared_ptr<ScriptGraph>> myGraphs;
    ScriptGraphArguments myArguments;
    std::shared_ptr<ScriptGraph> myMainGraph;
    std::unordered_map<std::string, int, CommonUtilities::Fnv1aHash, std::equal_to<>> myGraphIndex;
};

// The graph's variable of that name takes the value when it holds the value's type; its default
// stays. Otherwise nothing changes.
void SetGraphVariable(ScriptGraph& aGraph, std::string_view aName, const LevelPropertyValue& aValue);
