// Where a skin script stops parsing, for a message a designer can act on: the engine only says
// "Parse resource file error.".
#pragma once

#include <cstddef>
#include <string>

namespace SkinTool {

struct TextPosition {
    int line = 0;   // from 1
    int column = 0; // from 1, in bytes of the line
};

// The line and column of the byte at offset in text.
TextPosition PositionOf(const std::string& text, size_t offset);

// The position of the first byte at which text can no longer be the start of a skin script: the
// token the reader refused, or the end of the text when it stops early. False when text parses.
bool FindJsonErrorPosition(const std::string& text, TextPosition& position);

} // namespace SkinTool
