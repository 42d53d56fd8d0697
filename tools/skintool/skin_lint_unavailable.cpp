// The skintool built on its own for packing during a Windows build has no widget engine.
#include <cstdio>

#include "tools/skintool/skin_lint.h"

namespace SkinTool {

int LintScript(const std::filesystem::path&, const std::filesystem::path&)
{
    std::fprintf(stderr, "skintool: lint is not part of this build\n");
    return 1;
}

int Lint(int, char**, int)
{
    return LintScript({}, {});
}

} // namespace SkinTool
