// include_order_check <root> <library>...: the library-order rule over a source tree; prints
// each problem and exits 1 when there is one.

#include "IncludeOrder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: include_order_check <source root> <library in order>...\n");
        return 2;
    }
    std::vector<std::string> libraries(argv + 2, argv + argc);
    std::vector<std::string> problems;
    try
    {
        problems = IncludeOrder::FindViolations(argv[1], libraries);
    }
    catch (const std::exception& anError)
    {
        std::fprintf(stderr, "include_order_check: %s\n", anError.what());
        return 2;
    }
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    std::printf("%zu include-order problem(s) under %s\n", problems.size(), argv[1]);
    return problems.empty() ? 0 : 1;
}
