#include "render_engine/core/json_reader.h"

#include <new>

#include "render_engine/core/json_lexer.h"

namespace RenderEngine {

namespace {

enum ParserState {
    kStart = 0,
    kBeginObject = 1,
    kObjectFirstMember = 2,
    kObjectAfterMember = 3,
    kObjectAfterComma = 4,
    kAfterLabel = 5,
    kMemberValue = 6,
    kBeginArray = 7,
    kArrayBeforeElement = 8,
    kArrayAfterElement = 9,
    kRootClosed = 99,
};

struct Parser {
    const char* text = nullptr;
    JsonLexer lexer;
    JsonNode* root = nullptr;
    JsonNode* current = nullptr;
    int state = kStart;
};

JsonType ScalarType(JsonToken token)
{
    switch (token) {
    case JsonToken::String: return JsonType::String;
    case JsonToken::Number: return JsonType::Number;
    case JsonToken::True: return JsonType::True;
    case JsonToken::False: return JsonType::False;
    default: return JsonType::Null;
    }
}

bool IsScalarToken(JsonToken token)
{
    return token == JsonToken::String || token == JsonToken::Number || token == JsonToken::True ||
           token == JsonToken::False || token == JsonToken::Null;
}

// Creates a node and hangs it under parent (if any); the node is owned by the tree from then on.
JsonResult AddNode(Parser& p, JsonType type, const std::string* text, JsonNode* parent,
                   JsonNode** added)
{
    JsonNode* node = JsonNewNode(type, text ? text->data() : nullptr, text ? text->size() : 0);
    if (!node)
        return JsonResult::OutOfMemory;
    node->offset = static_cast<size_t>(p.lexer.tokenStart - p.text);
    if (!parent) {
        p.root = node;
    } else if (!JsonInsertChild(parent, node)) {
        JsonFree(node);
        return JsonResult::Malformed;
    }
    *added = node;
    return JsonResult::Complete;
}

JsonResult AddScalar(Parser& p, JsonToken token, JsonNode* parent)
{
    JsonType type = ScalarType(token);
    bool hasText = type == JsonType::String || type == JsonType::Number;
    JsonNode* node;
    return AddNode(p, type, hasText ? &p.lexer.text : nullptr, parent, &node);
}

// The value just finished: continue in the container that holds it.
void CloseCurrent(Parser& p)
{
    JsonNode* parent = p.current->parent;
    if (!parent) {
        p.state = kRootClosed;
    } else if (parent->type == JsonType::Array) {
        p.current = parent;
        p.state = kArrayAfterElement;
    } else {
        p.current = parent->parent; // the label's object
        p.state = kObjectAfterMember;
    }
}

// One token in the current state. Complete means "go on" until the root has closed.
JsonResult Advance(Parser& p, JsonToken token)
{
    if (token == JsonToken::OutOfMemory)
        return JsonResult::OutOfMemory;
    if (token == JsonToken::EndOfInput && p.state != kStart && p.state != kRootClosed)
        return JsonResult::Incomplete;

    switch (p.state) {
    case kStart:
        if (token == JsonToken::BeginObject || token == JsonToken::BeginArray)
            break;
        return JsonResult::Malformed;
    case kObjectFirstMember:
    case kObjectAfterComma:
        if (token == JsonToken::String) {
            p.state = kAfterLabel;
            return AddNode(p, JsonType::String, &p.lexer.text, p.current, &p.current);
        }
        if (token == JsonToken::EndObject && p.state == kObjectFirstMember) {
            CloseCurrent(p);
            return JsonResult::Complete;
        }
        return JsonResult::Malformed;
    case kObjectAfterMember:
        if (token == JsonToken::ValueSeparator) {
            p.state = kObjectAfterComma;
            return JsonResult::Complete;
        }
        if (token == JsonToken::EndObject) {
            CloseCurrent(p);
            return JsonResult::Complete;
        }
        return JsonResult::Malformed;
    case kAfterLabel:
        if (token != JsonToken::NameSeparator)
            return JsonResult::Malformed;
        p.state = kMemberValue;
        return JsonResult::Complete;
    case kMemberValue:
        if (IsScalarToken(token)) {
            JsonResult added = AddScalar(p, token, p.current);
            p.current = p.current->parent;
            p.state = kObjectAfterMember;
            return added;
        }
        if (token == JsonToken::BeginObject || token == JsonToken::BeginArray)
            break;
        return JsonResult::Malformed;
    case kArrayBeforeElement:
        if (IsScalarToken(token)) {
            p.state = kArrayAfterElement;
            return AddScalar(p, token, p.current);
        }
        if (token == JsonToken::BeginObject || token == JsonToken::BeginArray)
            break;
        // A comma directly before ] is tolerated: [1,2,] has two elements.
        if (token == JsonToken::EndArray) {
            CloseCurrent(p);
            return JsonResult::Complete;
        }
        return JsonResult::Malformed;
    case kArrayAfterElement:
        if (token == JsonToken::ValueSeparator) {
            p.state = kArrayBeforeElement;
            return JsonResult::Complete;
        }
        if (token == JsonToken::EndArray) {
            CloseCurrent(p);
            return JsonResult::Complete;
        }
        return JsonResult::Malformed;
    default: // kRootClosed: only the end may follow the root value
        return token == JsonToken::EndOfInput ? JsonResult::Complete : JsonResult::Malformed;
    }

    // An object or array begins here.
    bool isObject = token == JsonToken::BeginObject;
    p.state = isObject ? kObjectFirstMember : kArrayBeforeElement;
    return AddNode(p, isObject ? JsonType::Object : JsonType::Array, nullptr, p.current,
                   &p.current);
}

JsonResult Run(Parser& p)
{
    // The loop ends when the input is used up between tokens; what that means depends on the state.
    while (*p.lexer.cursor) {
        JsonToken token = JsonNextToken(p.lexer);
        JsonResult result = Advance(p, token);
        if (result != JsonResult::Complete)
            return result;
        if (token == JsonToken::EndOfInput)
            break;
    }
    return p.state == kRootClosed ? JsonResult::Complete : JsonResult::Incomplete;
}

} // namespace

JsonResult JsonParse(const char* text, JsonNode** root)
{
    *root = nullptr;
    Parser p;
    p.text = p.lexer.cursor = text ? text : "";
    JsonResult result;
    try {
        result = Run(p);
    } catch (const std::bad_alloc&) {
        result = JsonResult::OutOfMemory;
    }
    if (result == JsonResult::Complete)
        *root = p.root;
    else
        JsonFree(p.root);
    return result;
}

} // namespace RenderEngine
