// The widget classes of this folder under the type names a skin script gives them.
#pragma once

namespace RenderEngine {

class ResourceManager;

void RegisterWidgetTypes(ResourceManager& manager);

} // namespace RenderEngine
