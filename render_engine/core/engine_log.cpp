/*
 * Formats a message in a stack buffer that lives only during the callback, which must copy text it
 * keeps.
 */
#include "render_engine/core/engine_log.h"

#include <cstdio>

namespace RenderEngine {

void EmitLog(LogFunction callback, void* userData, const char* functionName, int level,
             const char* format, va_list arguments)
{
    if (!callback)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    callback(userData, functionName, level, text);
}

} // namespace RenderEngine
