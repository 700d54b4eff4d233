#pragma once
// One variable of a material's "MaterialBuffer": where its value lies in the material's
// parameter block and which C++ type it holds.

#include <cstdint>
#include <string>
#include <typeinfo>

struct MaterialParameter
{
    // A struct member is named "Variable.Member".
    std::string myName;
    std::uint64_t myOffset = 0; // bytes into the parameter block
    std::uint64_t mySize = 0;   // bytes
    const std::type_info* myType = &typeid(void);
};
