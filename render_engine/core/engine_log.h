// The engine's log: messages with a level and the function that wrote them, handed to a callback
// the application sets.
#pragma once

#include <cstdarg>

namespace RenderEngine {

// Log levels the engine uses.
constexpr int kLogError = 3;
constexpr int kLogExpression = 2;

using LogFunction = int (*)(void* userData, const char* functionName, int level, const char* text);

// Formats a message (at most 1023 bytes) and hands it to callback, when there is one.
void EmitLog(LogFunction callback, void* userData, const char* functionName, int level,
             const char* format, va_list arguments);

class EngineLog {
public:
    // Formats at most 1023 bytes and hands them to the callback, if there is one.
    void Write(const char* functionName, int level, const char* format, va_list arguments) const
    {
        EmitLog(callback_, userData_, functionName, level, format, arguments);
    }
    void SetCallback(void* userData, LogFunction callback)
    {
        userData_ = userData;
        callback_ = callback;
    }
    LogFunction GetCallback() const { return callback_; }

private:
    void* userData_ = nullptr;
    LogFunction callback_ = nullptr;
};

} // namespace RenderEngine
