// Skin scripts as the reader meets them: any bytes, read up to the first NUL. A complete tree is
// walked (labels looked up, strings unescaped) and freed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render_engine/core/json_reader.h"

using namespace RenderEngine;

namespace {

void Walk(const JsonNode* node)
{
    // Iterative, as the tree may be deeper than a test's stack would like to recurse.
    while (node) {
        if (node->text)
            JsonUnescape(node->text);
        if (node->type == JsonType::Object)
            JsonFindMember(node, "Widget");
        if (node->child) {
            node = node->child;
            continue;
        }
        while (node && !node->next)
            node = node->parent;
        if (node)
            node = node->next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonNode* root = nullptr;
    if (JsonParse(text.c_str(), &root) == JsonResult::Complete) {
        Walk(root);
        JsonFree(root);
    }
    return 0;
}
