#include "tools/skintool/skin_script.h"

#include <cstdio>
#include <system_error>

#include "app/control_id.h"
#include "render_engine/core/resource_loader.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/resource_package.h"
#include "render_engine/core/texture_interface.h"
#include "tools/skintool/system_names.h"
#include "tools/skintool/whole_file.h"

#ifdef _WIN32
#include "render_engine/core/texture.h"
#else
#include "render_engine/core/decoded_texture.h"
#endif

namespace SkinTool {

namespace {

namespace fs = std::filesystem;
using namespace RenderEngine;

// Loose texture files are looked up below this folder; empty when they are package entries.
std::string textureRoot;

std::string RootedName(const char* name)
{
    std::string file = name;
    if (textureRoot.empty() || file.empty() || fs::path(file).is_absolute())
        return file;
#ifndef _WIN32
    // Script names separate folders with backslashes, which are plain bytes to this system.
    for (char& c : file) {
        if (c == '\\')
            c = '/';
    }
#endif
    return textureRoot + "/" + file;
}

#ifdef _WIN32
class SkinTexture : public Texture {
public:
    bool LoadFromFile(const char* name) override
    {
        return Texture::LoadFromFile(RootedName(name).c_str());
    }
};
#else
// Without GDI only BMP and TGA pictures decode; any other picture is taken as present when its
// file loads.
class SkinTexture : public DecodedTexture {
public:
    bool LoadFromFile(const char* name) override
    {
        ResourceLoader loader;
        if (!loader.Load(RootedName(name).c_str(), 0))
            return false;
        DecodedTexture::LoadFromMemory(loader.GetData(), loader.GetSize());
        return true;
    }
};
#endif

// Where the script lives: a loose file, or an entry of a package given as PKG.wcg/NAME.
struct ScriptPlace {
    fs::path folder;     // the loose script's folder, or the package's folder
    std::string package; // the package's file name, empty for a loose script
    std::string entry;   // the entry name inside the package
};

ScriptPlace LocateScript(const fs::path& script)
{
    ScriptPlace place;
    fs::path prefix;
    for (auto part = script.begin(); part != script.end(); ++part) {
        prefix /= *part;
        std::error_code error;
        if (prefix.extension() == ".wcg" && fs::is_regular_file(prefix, error)) {
            fs::path entry;
            for (++part; part != script.end(); ++part)
                entry /= *part;
            place.folder = prefix.parent_path();
            place.package = prefix.filename().string();
            place.entry = entry.generic_string();
            return place;
        }
    }
    place.folder = script.parent_path();
    return place;
}

// Whether the folder a script's "{IMG}" names is there below the texture root (a script without
// "{IMG}" counts as having its pictures in place).
bool PictureFolderExists(const std::string& folder)
{
    if (folder.empty())
        return true;
    std::error_code error;
    return fs::is_directory(RootedName(folder.c_str()), error);
}

// The length of the UTF-8 sequence text holds at i, or 0 when none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || (length > 1 && lead < 0xC2) || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) >> 6) != 0x2)
            return 0;
    }
    return length;
}

// Whether text is UTF-8 (as kept in git) rather than GBK (as staged).
bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The offset of the first character of UTF-8 text that has no GBK form, or npos.
size_t FirstCharacterWithoutGbk(const std::string& text)
{
    std::string gbk;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length > 1 && !Utf8TextToGbk(text.substr(i, length), gbk))
            return i;
        i += length;
    }
    return std::string::npos;
}

} // namespace

// A loose script kept in UTF-8, as in git, is read in GBK as the build converts it; any other is
// taken as it is (GBK already, as staged). A UTF-8 character without a GBK form is reported.
SkinScript::Outcome SkinScript::LoadLooseScript(const fs::path& script, ResourceManager& manager)
{
    std::string text, gbk;
    if (!ReadWholeFile(script, text))
        return kNotLoaded;
    if (Utf8TextToGbk(text, gbk)) {
        text_ = gbk;
    } else if (IsUtf8(text)) {
        const size_t at = FirstCharacterWithoutGbk(text);
        const TextPosition position = PositionOf(text, at);
        std::printf("skintool: %s: line %d, column %d: \"%s\" has no form in GBK, the installer's "
                    "code page\n",
                    loadName_.c_str(), position.line, position.column,
                    text.substr(at, Utf8SequenceLength(text, at)).c_str());
        return kNotGbk;
    } else {
        text_ = text;
    }
    return manager.LoadScript(text_.c_str(), text_.size()) ? kLoaded : kNotLoaded;
}

ITexture* NewSkinTexture()
{
    return new SkinTexture;
}

SkinScript::~SkinScript()
{
    CurrentManager = nullptr;
    if (package_) {
        package_->Close();
        delete package_;
    }
}

SkinScript::Outcome SkinScript::Load(const fs::path& script, const fs::path& rootFolder,
                                     ResourceManager& manager)
{
    ScriptPlace place = LocateScript(script);
    std::error_code error;
    fs::path folder = place.folder.empty() ? fs::current_path(error) : place.folder;
    fs::path root = rootFolder;
    if (root.empty() && place.package.empty())
        root = folder;
    textureRoot = root.empty() ? std::string() : fs::absolute(root, error).string();

    std::string base;
    if (place.package.empty()) {
        loadName_ = script.string();
    } else {
        // Package entries are found by names relative to the package's folder.
        fs::current_path(folder, error);
        if (error) {
            std::fprintf(stderr, "skintool: cannot enter %s\n", folder.string().c_str());
            return kNoPackage;
        }
        package_ = new ResourcePackage;
        if (!package_->Open(place.package.c_str())) {
            std::fprintf(stderr, "skintool: not a package: %s\n", place.package.c_str());
            return kNoPackage;
        }
        base = place.package.substr(0, place.package.size() - 4);
        std::string entry;
        if (!ArgumentToSystemName(place.entry, entry)) {
            std::fprintf(stderr, "skintool: name has no GBK form: %s\n", place.entry.c_str());
            return kNoPackage;
        }
        loadName_ = base + "/" + entry;
    }

    CurrentManager = &manager;
    if (package_) {
        ResourceLoader loader;
        if (!ResourceManager::LoadScriptFile(loadName_.c_str()) ||
            !loader.Load(loadName_.c_str(), 0))
            return kNotLoaded;
        text_.assign(loader.GetData(), loader.GetSize());
    } else {
        const Outcome outcome = LoadLooseScript(script, manager);
        if (outcome != kLoaded)
            return outcome;
    }
    DefineControlIdMacros();
    if (package_)
        ResourceManager::SetString("{IMG}", base.c_str());
    else if (!PictureFolderExists(manager.GetString("{IMG}")))
        ResourceManager::SetString("{IMG}", ".");
    return kLoaded;
}

bool SkinScript::FindParseError(TextPosition& position) const
{
    ResourceLoader loader;
    if (loadName_.empty() || !loader.Load(loadName_.c_str(), 0))
        return false;
    return FindJsonErrorPosition(std::string(loader.GetData(), loader.GetSize()), position);
}

} // namespace SkinTool
