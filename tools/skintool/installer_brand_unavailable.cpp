// Branding writes a program's resources with Windows' resource functions, which this build has not.
#include <cstdio>

#include "tools/skintool/installer_brand.h"

namespace SkinTool {

int Brand(int, char**, int)
{
    std::fprintf(stderr, "skintool: brand needs Windows' resource functions; run skintool.exe "
                         "(under Wine on Linux)\n");
    return 2;
}

} // namespace SkinTool
