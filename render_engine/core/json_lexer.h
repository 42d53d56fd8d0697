// Tokenizer of the skin script reader: a byte-wise state machine over a NUL-terminated text.
#pragma once

#include <string>

namespace RenderEngine {

enum class JsonToken {
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    NameSeparator,
    ValueSeparator,
    String,
    Number,
    True,
    False,
    Null,
    EndOfInput,
    Invalid,
    OutOfMemory,
};

struct JsonLexer {
    const char* cursor;               // next byte to read; the first NUL ends the input
    std::string text;                 // bytes of the last String or Number token
    const char* tokenStart = nullptr; // the first byte of the last token
};

// Reads the next token, skipping whitespace and comments. String text is kept as written, with
// its escapes; they are only validated here.
JsonToken JsonNextToken(JsonLexer& lexer);

} // namespace RenderEngine
