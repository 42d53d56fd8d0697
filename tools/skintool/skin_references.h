// The checks of skintool lint that name a place in the script: every reference that resolves to
// nothing (a widget or hook type, a child widget, an animation, a sprite or picture, a font, a
// hook, a macro), and every widget the installer's screens need that the script's layer lacks.
#pragma once

#include <string>
#include <vector>

#include "tools/skintool/json_error_position.h"

namespace RenderEngine {
class ResourceManager;
}

namespace SkinTool {

struct ScriptFault {
    TextPosition position;
    std::string text;
};

// The references of the script loaded into manager, whose bytes as loaded are text. engineErrors
// counts the errors the engine has logged so far: a sprite, animation or macro whose resolution
// logs one is a fault where it stands.
std::vector<ScriptFault> CheckReferences(const std::string& text,
                                         RenderEngine::ResourceManager& manager,
                                         const int& engineErrors);

// The ids of app/control_id.h that the installer's window and screens need, looked for in the
// layer the installer builds (the widget item named layer), each a direct child where the
// installer looks for it.
std::vector<ScriptFault> CheckInstallerControls(const std::string& text,
                                                RenderEngine::ResourceManager& manager,
                                                const std::string& layer);

} // namespace SkinTool
