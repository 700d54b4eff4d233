#include "graphics/rhi/SpirvValidator.h"

#include "graphics/rhi/ShaderReflector.h"

#include <spirv-tools/libspirv.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The compiler's target; one context for the process, only read by validations.
spv_const_context ValidationContext()
{
    static const spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    return context;
}

struct ValidatorOptionsDeleter
{
    void operator()(spv_validator_options anOptions) const { spvValidatorOptionsDestroy(anOptions); }
};
struct ValidatorDiagnosticDeleter
{
    void operator()(spv_diagnostic aDiagnostic) const { spvDiagnosticDestroy(aDiagnostic); }
};
} // namespace

namespace SpirvValidator
{
bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem)
{
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aBytes, aByteCount);
    if (words.empty())
    {
        aOutProblem = "not whole 32-bit words starting with SPIR-V's magic number";
        return false;
    }
    std::unique_ptr<spv_validator_options_t, ValidatorOptionsDeleter> options(spvValidatorOptionsCreate());
    // HLSL's constant-buffer packing is kept (the compiler's hlsl offsets), which Vulkan's block
    // rules do not describe; GL reads the blocks by those offsets.
    spvValidatorOptionsSetSkipBlockLayout(options.get(), true);
    spv_const_binary_t binary{words.data(), words.size()};
    spv_diagnostic raw = nullptr;
    const spv_result_t result = spvValidateWithOptions(ValidationContext(), options.get(), &binary, &raw);
    std::unique_ptr<spv_diagnostic_t, ValidatorDiagnosticDeleter> diagnostic(raw);
    if (result == SPV_SUCCESS)
        return true;
    aOutProblem = diagnostic && diagnostic->error ? diagnostic->error : "the SPIR-V validator refused the module";
    while (!aOutProblem.empty() && (aOutProblem.back() == '\n' || aOutProblem.back() == ' '))
        aOutProblem.pop_back();
    return false;
}
} // namespace SpirvValidator
