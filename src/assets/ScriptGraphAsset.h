#pragma once
// A visual-script graph file (".graph"), kept as its raw bytes: every script graph component
// that uses the graph builds its own graph objects from them, sharing one copy.

#include "assets/Asset.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ScriptGraphAsset final : public Asset
{
public:
    // The extension is exactly ".graph".
    bool ValidatePath(const std::filesystem::path& aPath) override;
    // The whole file, byte for byte; an empty or unreadable file fails.
    bool Load(const std::filesystem::path& aPath) override;

    // Null until a load succeeds.
    const std::vector<std::uint8_t>* GetBytes() const { return myResource.get(); }
    const std::uint8_t* GetData() const { return myResource ? myResource->data() : nullptr; }
    std::size_t GetSize() const { return myResource ? myResource->size() : 0; }
    std::string_view GetText() const
    {
        return myResource ? std::string_view(reinterpret_cast<const char*>(myResource->data()), myResource->size())
                          : std::string_view();
    }

    std::unique_ptr<std::vector<std::uint8_t>> myResource;
};
