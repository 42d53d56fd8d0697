// The widget and hook classes of this folder under the type names a skin script gives them.
#pragma once

namespace RenderEngine {

class ResourceManager;

void RegisterExtensionTypes(ResourceManager& manager);

} // namespace RenderEngine
