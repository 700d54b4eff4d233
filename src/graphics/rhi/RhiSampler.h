#pragma once
// The GL sampler object behind a Sampler record.

#include "graphics/rhi/RhiObject.h"

#include <array>
#include <cstdint>
#include <string_view>

class RhiSampler final : public RhiObject
{
public:
    // Values must already be valid D3D11 numbers (the RHI checks them).
    RhiSampler(std::string_view aName, std::uint8_t aFilter, std::uint8_t anAddressMode, std::uint8_t aComparisonFunc,
               const std::array<float, 4>& aBorderColor);
    ~RhiSampler() override = default;

    // True for the D3D11_FILTER numbers this RHI knows, with or without comparison.
    static bool IsValidFilter(std::uint8_t aFilter);

    std::uint8_t GetFilter() const { return myFilter; }
    std::uint32_t GetGLName() const { return myGLName; }

protected:
    void CreateGL() override;
    void DestroyGL() override;

private:
    std::uint8_t myFilter;
    std::uint8_t myAddressMode;
    std::uint8_t myComparisonFunc;
    std::array<float, 4> myBorderColor;
    std::uint32_t myGLName = 0;
};
