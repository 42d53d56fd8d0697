/*
 * Renders one layer of a skin to a BMP file without showing a window. The arguments are parsed in
 * full before anything is loaded, so a usage error has its own exit code and touches no file. The
 * script is then loaded into a resource manager and the named layer is pushed into an off-screen
 * target. Children are shown or hidden by name, one update and one present compose the frame, and
 * the 16-bit canvas is converted and written out.
 */
#include "tools/skintool/skin_render.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/raster/w_canvas.h"
#include "render_engine/widgets/target.h"
#include "render_engine/widgets/widget_layer.h"
#include "tools/skintool/skin_script.h"
#include "tools/skintool/system_names.h"

namespace SkinTool {

namespace {

using namespace RenderEngine;

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;
// With both sides at this limit the pixels take 16384 * 16384 * 3 = 805306368 bytes, which still
// fits the 32-bit size fields of a BMP.
constexpr int kMaxSide = 16384;

struct RenderRequest {
    std::string script, layer;
    std::filesystem::path output; // absolute: loading from a package changes the folder
    int width = 0, height = 0;    // 0: the layer's own size, else the default
    std::vector<std::string> show, hide;
};

// Returns the exit code, so that a caller can report and leave in one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "skintool: %s\n", message.c_str());
    return kFailed;
}

// Exactly three conversions must succeed; the last %c is there to catch trailing text. "640x480"
// gives 3 and passes, "640x" gives 2 and "640x480p" gives 4, so both are refused. width and height
// change only on success.
bool ParseSize(const std::string& text, int& width, int& height)
{
    unsigned w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// False with a message for anything but the documented form.
bool ParseRequest(int argc, char** argv, int first, RenderRequest& request)
{
    if (argc - first < 3) {
        std::fprintf(stderr, "skintool: render needs SCRIPT LAYER OUT.bmp\n");
        return false;
    }
    request.script = argv[first];
    std::error_code error;
    request.output = std::filesystem::absolute(argv[first + 2], error);
    if (error) {
        std::fprintf(stderr, "skintool: no such place: %s\n", argv[first + 2]);
        return false;
    }
    if (!ArgumentToSystemName(argv[first + 1], request.layer)) {
        std::fprintf(stderr, "skintool: name has no GBK form: %s\n", argv[first + 1]);
        return false;
    }
    // The list that bare arguments go to. It is null until --show or --hide and again after
    // --size, so "--show A B --hide C" fills both lists, while a bare name right after the size is
    // refused.
    std::vector<std::string>* names = nullptr;
    for (int i = first + 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size") {
            if (i + 1 >= argc || !ParseSize(argv[++i], request.width, request.height)) {
                std::fprintf(stderr, "skintool: --size takes WIDTHxHEIGHT, 1 to %d each\n",
                             kMaxSide);
                return false;
            }
            names = nullptr;
        } else if (argument == "--show" || argument == "--hide") {
            names = argument == "--show" ? &request.show : &request.hide;
        } else if (names && argument.compare(0, 2, "--") != 0) {
            std::string name;
            if (!ArgumentToSystemName(argument, name)) {
                std::fprintf(stderr, "skintool: name has no GBK form: %s\n", argv[i]);
                return false;
            }
            names->push_back(name);
        } else {
            std::fprintf(stderr, "skintool: unexpected argument %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// Errors of the engine are printed; the picture is still written with what could be built.
int PrintError(void*, const char* function, int level, const char* text)
{
    if (level >= kLogError)
        std::fprintf(stderr, "%d %s: %s\n", level, function, text);
    return 0;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char ca = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        const char cb = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (ca != cb)
            return false;
    }
    return true;
}

// Grandchildren are not searched, and of several children with the same name the first in sibling
// order is taken.
Widget* FindDirectChild(WidgetLayer* layer, const std::string& name)
{
    for (Widget* child = layer->GetFirstChild(); child; child = child->GetNext()) {
        if (SameName(child->GetName(), name))
            return child;
    }
    return nullptr;
}

// Stops at the first unknown name. Children before it stay changed, which has no effect on any
// file because the caller then gives up before writing.
bool SetChildrenVisible(WidgetLayer* layer, const std::vector<std::string>& names, bool visible)
{
    for (const std::string& name : names) {
        Widget* child = FindDirectChild(layer, name);
        if (!child) {
            Fail("layer " + layer->GetName() + " has no child " + name);
            return false;
        }
        child->SetVisible(visible);
    }
    return true;
}

// A 24-bit bottom-up BMP of the canvas's 5-6-5 pixels.
bool WriteBmp(const std::filesystem::path& path, WCanvas& canvas)
{
    const int width = canvas.GetWidth(), height = canvas.GetHeight();
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill supplies the row
    // padding and the header fields not set below, among them compression, where 0 means plain
    // pixels.
    std::vector<uint8_t> file(54 + imageSize, 0);
    // Writes the low byte first, as BMP requires, whatever the byte order of the host.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which the row order below has to match.
    put32(22, static_cast<uint32_t>(height));
    // This field and the next are 16 bits wide; their high bytes stay zero.
    file[26] = 1;  // planes
    file[28] = 24; // bits per pixel
    put32(34, imageSize);
    for (int y = 0; y < height; ++y) {
        const Pixel* row = canvas.RowPixels(y);
        // The canvas counts from the top and the file from the bottom: with a height of 480, row 0
        // goes to file row 479.
        uint8_t* out = &file[54 + rowSize * static_cast<uint32_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            // The top bits are repeated in the freed low bits so that full intensity reaches 255:
            // blue 31 gives 248 | 7 = 255, where a shift alone would stop at 248. The file wants
            // blue, green, red.
            const unsigned red = row[x] >> 11, green = (row[x] >> 5) & 0x3F, blue = row[x] & 0x1F;
            *out++ = static_cast<uint8_t>(blue << 3 | blue >> 2);
            *out++ = static_cast<uint8_t>(green << 2 | green >> 4);
            *out++ = static_cast<uint8_t>(red << 3 | red >> 2);
        }
    }
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    // Flushing here brings out a write error that would otherwise stay in the buffer. On failure
    // the stream is closed before the removal, since Windows does not normally delete an open
    // file.
    if (!stream.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size())) ||
        !stream.flush()) {
        stream.close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

int RenderLayer(const RenderRequest& request, ResourceManager& manager)
{
    // A script item without members reads as empty too, so look for it with a marker.
    const char* absent = "\x01";
    if (manager.GetScriptValue("Widget", request.layer.c_str(), nullptr, absent) == absent)
        return Fail("no widget " + request.layer + " in " + request.script);

    // Zero can only mean that --size was not given, because ParseSize refuses it.
    const bool ownSize = request.width == 0;
    rectangle view = {0, 0, ownSize ? kDefaultWidth : request.width,
                      ownSize ? kDefaultHeight : request.height};
    Target target;
    target.Create(nullptr, &manager, false, &view);
    auto* layer = new WidgetLayer;
    // The name must be set before the push, as nothing else ties the layer to its script item. Its
    // size is read only after the push.
    layer->SetName(request.layer);
    target.PushLayer(layer);
    // A layer sized by its background picture no longer follows the view: the view takes its size.
    if (ownSize && !layer->FollowsView() && layer->GetRect().width > 0 &&
        layer->GetRect().height > 0) {
        view = {0, 0, layer->GetRect().width, layer->GetRect().height};
        target.SetViewRect(&view);
    }
    // Tested after the possible change of view, so the message gives the final size.
    if (!target.GetCanvas())
        return Fail("cannot make a canvas of " + std::to_string(view.width) + "x" +
                    std::to_string(view.height));
    // Hiding runs second, so a name given to both options ends up hidden.
    if (!SetChildrenVisible(layer, request.show, true) ||
        !SetChildrenVisible(layer, request.hide, false))
        return kFailed;
    // The frame is composed after the visibility changes, so that the saved picture shows them.
    target.Update(0);
    target.PresentBlocks(nullptr, nullptr);
    if (!WriteBmp(request.output, *target.GetCanvas()))
        return Fail("cannot write " + DisplayName(request.output));
    std::printf("%s: %dx%d\n", DisplayName(request.output).c_str(), view.width, view.height);
    return kWritten;
}

} // namespace

int Render(int argc, char** argv, int first)
{
    RenderRequest request;
    if (!ParseRequest(argc, argv, first, request))
        return kUsage;
    SkinScript skin; // outlives the manager, which may still read from its package
    ResourceManager manager;
    RegisterBuiltinTypes(manager);
    // Set before the script is loaded, so that errors logged during loading are printed too.
    manager.SetLogCallback(nullptr, PrintError);
    manager.SetTextureConstructor(NewSkinTexture);
    switch (skin.Load(request.script, std::filesystem::path(), manager)) {
    case SkinScript::kLoaded: break;
    case SkinScript::kNotLoaded: return Fail("cannot load " + skin.GetLoadName());
    case SkinScript::kNoPackage:
    case SkinScript::kNotGbk: return kFailed;
    }
    // The target is local to RenderLayer and so is gone before the manager and the skin are
    // destroyed.
    return RenderLayer(request, manager);
}

} // namespace SkinTool
