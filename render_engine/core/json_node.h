// The node tree of a parsed skin script and the few operations the skin loader needs on it.
#pragma once

#include <string>

namespace RenderEngine {

enum class JsonType { String, Number, Object, Array, True, False, Null };

// An Object's children are String label nodes, one per member, each holding the member's value as
// its only child. String and Number nodes keep their text exactly as written, escapes included.
struct JsonNode {
    JsonType type;
    char* text; // owned, NUL-terminated; null for objects, arrays and literals
    JsonNode* next;
    JsonNode* previous;
    JsonNode* parent;
    JsonNode* child;
    JsonNode* lastChild;
    size_t offset; // where the node's first token starts in the parsed text (0 for a new node)
};

// A detached node with a copy of text (which may be null); null when memory runs out.
JsonNode* JsonNewNode(JsonType type, const char* text, size_t length);

// Appends child as the last child of parent, unless the pair cannot occur in a document: objects
// hold only labels, and a scalar may join an array or label only while it has no children itself.
bool JsonInsertChild(JsonNode* parent, JsonNode* child);

// Unlinks node from its parent and siblings, then frees it with its whole subtree.
void JsonFree(JsonNode* node);

// The first child whose text equals name, ignoring ASCII case; on an Object, the member's label.
JsonNode* JsonFindMember(const JsonNode* node, const char* name);

// Decodes the one-character escapes (\" \/ \\ \b \f \n \r \t); \u and anything else stays as
// written.
std::string JsonUnescape(const char* text);

} // namespace RenderEngine
