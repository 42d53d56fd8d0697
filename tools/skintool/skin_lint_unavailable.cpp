// The skintool built on its own for packing during a Windows build has no widget engine.
#include <cstdio>

#include "tools/skintool/skin_lint.h"

namespace SkinTool {

int Lint(int, char**, int)
{
    std::fprintf(stderr, "skintool: lint is not part of this build\n");
    return 1;
}

} // namespace SkinTool
