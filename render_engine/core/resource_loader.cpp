#include "render_engine/core/resource_loader.h"

#include <string>

namespace RenderEngine {

bool ResourceLoader::Load(const char* name, int)
{
    if (!name) {
        file_.Close();
        return false;
    }
    std::string lookup = name;
    // Only a name with no "/" at all splits at its last "\"; one with a "/" keeps its backslashes
    // as folder separators of a loose path.
    if (lookup.find('/') == std::string::npos) {
        size_t backslash = lookup.rfind('\\');
        if (backslash != std::string::npos)
            lookup[backslash] = '/';
    }
    return file_.Load(lookup.c_str()) == kOk;
}

bool ResourceLoader::Close()
{
    file_.Close();
    return true;
}

} // namespace RenderEngine
