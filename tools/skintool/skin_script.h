// A skin script loaded the way the installer loads it, from a loose file or from an entry of a
// package given as PKG.wcg/NAME, with the installer's control-id macros defined. The lint and
// render commands share it.
#pragma once

#include <filesystem>
#include <string>

#include "tools/skintool/json_error_position.h"

namespace RenderEngine {
class ITexture;
class ResourceManager;
class ResourcePackage;
} // namespace RenderEngine

namespace SkinTool {

class SkinScript {
public:
    enum Outcome { kLoaded, kNotLoaded, kNoPackage, kNotGbk };

    SkinScript() = default;
    SkinScript(const SkinScript&) = delete;
    SkinScript& operator=(const SkinScript&) = delete;
    // Closes the package and makes no manager current any more.
    ~SkinScript();

    // Loads script into manager (which becomes the current manager). Loose textures are looked
    // up below root; without one, below a loose script's folder. A loose script whose "{IMG}"
    // names a folder that is not there (the source folder of a skin that the build stages under
    // the name it gives, as resources/skin with "..\\img") finds its pictures below the root.
    // A loose script in UTF-8 holding a character without a GBK form is not loaded (kNotGbk,
    // reported with its line and column). kNoPackage has been reported on stderr; kNotLoaded is
    // left to the caller, since the engine may have logged why.
    Outcome Load(const std::filesystem::path& script, const std::filesystem::path& root,
                 RenderEngine::ResourceManager& manager);
    // The name the script was loaded under.
    const std::string& GetLoadName() const { return loadName_; }
    // The script's bytes as the engine read them (in GBK).
    const std::string& GetText() const { return text_; }
    // Where the script stops parsing, after a load that failed there; false when it parses or
    // cannot be read.
    bool FindParseError(TextPosition& position) const;

private:
    Outcome LoadLooseScript(const std::filesystem::path& script,
                            RenderEngine::ResourceManager& manager);

    RenderEngine::ResourcePackage* package_ = nullptr;
    std::string loadName_;
    std::string text_;
};

// Textures whose loose files are found below the root of the last loaded script; set as the
// manager's texture constructor before loading.
RenderEngine::ITexture* NewSkinTexture();

} // namespace SkinTool
