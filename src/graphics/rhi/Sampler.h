#pragma once
// A sampler description and the record the RHI fills from it. Filter, address mode and
// comparison carry the D3D11 numbers that engine code and files use.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class RhiSampler;

struct SamplerDesc
{
    std::string myName;                                         // must not be empty
    std::uint8_t myFilter = 0x15;                               // D3D11_FILTER
    std::uint8_t myAddressMode = 1;                             // D3D11_TEXTURE_ADDRESS_MODE, for U, V and W
    std::uint8_t myComparisonFunc = 1;                          // D3D11_COMPARISON_FUNC
    std::array<float, 4> myBorderColor{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA
};

class Sampler
{
public:
    Sampler() = default;
    Sampler(const Sampler&) = default;
    Sampler& operator=(const Sampler&) = default;
    ~Sampler()
    {
        myName.clear();
        myState.reset();
    }

    std::shared_ptr<RhiSampler> myState;
    std::string myName;
    std::uint8_t myFilter = 0x15;      // D3D11_FILTER_MIN_MAG_MIP_LINEAR
    std::uint8_t myAddressMode = 1;    // wrap
    std::uint8_t myComparisonFunc = 1; // never
    std::array<float, 4> myBorderColor{1.0f, 1.0f, 1.0f, 1.0f};
};
