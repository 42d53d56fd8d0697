// Without GDI there are no textures to compose a skin from; render is a Windows command.
#include <cstdio>

#include "tools/skintool/skin_render.h"

namespace SkinTool {

int Render(int, char**, int)
{
    std::fprintf(stderr, "skintool: render is not part of this build; run skintool.exe\n");
    return 1;
}

} // namespace SkinTool
