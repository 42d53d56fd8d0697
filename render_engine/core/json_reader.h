// Reads a skin script: JSON with comments and trailing commas in arrays, as a byte string in the
// system's code page. Strings are never decoded; their escapes are only validated.
#pragma once

#include "render_engine/core/json_node.h"

namespace RenderEngine {

enum class JsonResult { Complete, Incomplete, Malformed, OutOfMemory };

// Parses text (up to its first NUL). Only Complete hands out a tree, in root; the caller frees it
// with JsonFree. On any other result root is set to null.
JsonResult JsonParse(const char* text, JsonNode** root);

} // namespace RenderEngine
