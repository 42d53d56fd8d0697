// The hook classes of the engine under the type names a skin script gives them.
#pragma once

namespace RenderEngine {

class ResourceManager;

void RegisterHookTypes(ResourceManager& manager);

} // namespace RenderEngine
