#include "render_engine/core/json_node.h"

#include <cstring>
#include <new>

namespace RenderEngine {

JsonNode* JsonNewNode(JsonType type, const char* text, size_t length)
{
    JsonNode* node =
        new (std::nothrow) JsonNode{type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    if (!node || !text)
        return node;
    node->text = new (std::nothrow) char[length + 1];
    if (!node->text) {
        delete node;
        return nullptr;
    }
    memcpy(node->text, text, length);
    node->text[length] = '\0';
    return node;
}

static bool IsScalar(JsonType type)
{
    return type != JsonType::Object && type != JsonType::Array;
}

bool JsonInsertChild(JsonNode* parent, JsonNode* child)
{
    if (!parent || !child)
        return false;
    switch (parent->type) {
    case JsonType::Object:
        if (child->type != JsonType::String)
            return false;
        break;
    case JsonType::Array:
    case JsonType::String:
        if (IsScalar(child->type) && child->child)
            return false;
        break;
    default: return false;
    }
    child->parent = parent;
    child->previous = parent->lastChild;
    child->next = nullptr;
    if (parent->lastChild)
        parent->lastChild->next = child;
    else
        parent->child = child;
    parent->lastChild = child;
    return true;
}

static void Unlink(JsonNode* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else if (node->parent)
        node->parent->child = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else if (node->parent)
        node->parent->lastChild = node->previous;
    node->parent = node->next = node->previous = nullptr;
}

void JsonFree(JsonNode* node)
{
    if (!node)
        return;
    Unlink(node);
    // Iterative, leaf first: a deeply nested document must not exhaust the stack.
    JsonNode* top = node;
    JsonNode* current = top;
    for (;;) {
        if (current->child) {
            current = current->child;
            continue;
        }
        JsonNode* parent = current->parent;
        JsonNode* next = current->next;
        delete[] current->text;
        delete current;
        if (current == top)
            return;
        parent->child = next;
        current = next ? next : parent;
    }
}

static bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return *a == *b;
}

JsonNode* JsonFindMember(const JsonNode* node, const char* name)
{
    if (!node || !name)
        return nullptr;
    for (JsonNode* c = node->child; c; c = c->next) {
        if (c->text && EqualsIgnoringAsciiCase(c->text, name))
            return c;
    }
    return nullptr;
}

static char DecodeEscape(char c)
{
    switch (c) {
    case '"': return '"';
    case '/': return '/';
    case '\\': return '\\';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return '\0';
    }
}

std::string JsonUnescape(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        char decoded = p[0] == '\\' ? DecodeEscape(p[1]) : '\0';
        if (decoded) {
            out += decoded;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace RenderEngine
