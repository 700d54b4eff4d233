#include "graphics/rhi/SpirvValidator.h"

#include "graphics/rhi/ShaderReflector.h"

#include <spirv-tools/libspirv.h>

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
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

constexpr std::size_t HeaderWords = 5;
constexpr std::uint32_t OpMemberName = 6;
constexpr std::uint32_t OpTypeStruct = 30;
constexpr std::uint32_t OpMemberDecorate = 72;
constexpr std::uint32_t OpGroupMemberDecorate = 75;
constexpr std::uint32_t OpMemberDecorateString = 5633;

// One (structure, member) pair that an instruction names.
struct MemberUse
{
    std::size_t myWord;
    std::uint32_t myOpcode;
    std::uint32_t myStruct;
    std::uint32_t myMember;
};
} // namespace

namespace SpirvValidator
{
bool CheckMembers(const std::uint32_t* someWords, std::size_t aWordCount, std::string& aOutProblem)
{
    if (someWords == nullptr || aWordCount < HeaderWords)
    {
        aOutProblem = "the module is shorter than SPIR-V's header";
        return false;
    }
    // Decorations come before the types in a module, so the uses are checked after the walk.
    std::unordered_map<std::uint32_t, std::uint32_t> memberCounts;
    std::vector<MemberUse> uses;
    for (std::size_t at = HeaderWords; at < aWordCount;)
    {
        const std::uint32_t wordCount = someWords[at] >> 16;
        const std::uint32_t opcode = someWords[at] & 0xFFFFu;
        if (wordCount == 0 || wordCount > aWordCount - at)
        {
            aOutProblem = fmt::format("the instruction at word {} has a word count of {}, which leaves the module", at,
                                      wordCount);
            return false;
        }
        const std::uint32_t* operands = someWords + at + 1;
        const std::uint32_t operandCount = wordCount - 1;
        switch (opcode)
        {
        case OpTypeStruct:
            if (operandCount >= 1)
                memberCounts[operands[0]] = operandCount - 1;
            break;
        case OpMemberName:
        case OpMemberDecorate:
        case OpMemberDecorateString:
            if (operandCount < 2)
            {
                aOutProblem = fmt::format("the member instruction (opcode {}) at word {} is too short", opcode, at);
                return false;
            }
            uses.push_back({at, opcode, operands[0], operands[1]});
            break;
        case OpGroupMemberDecorate:
            // The decoration group, then (structure, member) pairs.
            if (operandCount < 1 || (operandCount - 1) % 2 != 0)
            {
                aOutProblem = fmt::format("OpGroupMemberDecorate at word {} has a structure without a member", at);
                return false;
            }
            for (std::uint32_t pair = 1; pair < operandCount; pair += 2)
                uses.push_back({at, opcode, operands[pair], operands[pair + 1]});
            break;
        default:
            break;
        }
        at += wordCount;
    }
    for (const MemberUse& use : uses)
    {
        const auto found = memberCounts.find(use.myStruct);
        if (found == memberCounts.end())
        {
            aOutProblem =
                fmt::format("the member instruction (opcode {}) at word {} names id {}, which is no structure "
                            "type",
                            use.myOpcode, use.myWord, use.myStruct);
            return false;
        }
        if (use.myMember >= found->second)
        {
            aOutProblem = fmt::format("the member instruction (opcode {}) at word {} names member {} of structure {}, "
                                      "which has {} members",
                                      use.myOpcode, use.myWord, use.myMember, use.myStruct, found->second);
            return false;
        }
    }
    return true;
}

bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem)
{
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aBytes, aByteCount);
    if (words.empty())
    {
        aOutProblem = "not whole 32-bit words starting with SPIR-V's magic number";
        return false;
    }
    if (!CheckMembers(words.data(), words.size(), aOutProblem))
        return false;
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
