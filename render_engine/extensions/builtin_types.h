// Every widget and hook type of the engine, registered with a manager in one call. Static
// libraries drop objects nothing refers to, so types cannot register themselves: whoever makes a
// manager that loads skins calls this.
#pragma once

namespace RenderEngine {

class ResourceManager;

void RegisterBuiltinTypes(ResourceManager& manager);

} // namespace RenderEngine
