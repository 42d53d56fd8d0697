/*
 * Holds one parsed JSON tree and turns its nodes into text. Parse swaps in a new tree, Find walks
 * from the root through section, item and key, and GetValue flattens the node it reaches, passing
 * strings, numbers and member names through the caller's expand function. Returned text is a copy,
 * but nodes from Find last only until the next successful Parse or Free.
 */
#include "render_engine/core/script_tree.h"

#include "render_engine/core/json_node.h"
#include "render_engine/core/json_reader.h"

namespace RenderEngine {

bool ScriptTree::Parse(const char* text)
{
    JsonNode* root = nullptr;
    if (JsonParse(text, &root) != JsonResult::Complete)
        return false;
    // The old tree goes only once the new one is complete, so a bad script leaves the earlier
    // values readable.
    Free();
    root_ = root;
    return true;
}

void ScriptTree::Free()
{
    if (root_)
        JsonFree(root_);
    root_ = nullptr;
}

const JsonNode* ScriptTree::Find(const char* section, const char* item, const char* key) const
{
    if (!root_ || !section)
        return nullptr;
    // A member is a label node: its text is the name and its first child is the value.
    JsonNode* label = JsonFindMember(root_, section);
    JsonNode* value = label ? label->child : nullptr;
    if (!value || value->type != JsonType::Object)
        return nullptr;
    // The walk stops at the first null name, so a null item returns the whole section even if key
    // is given.
    for (const char* name : {item, key}) {
        if (!name)
            break;
        if (value->type != JsonType::Object)
            return nullptr;
        label = JsonFindMember(value, name);
        value = label ? label->child : nullptr;
        if (!value)
            return nullptr;
    }
    return value;
}

std::string ScriptTree::GetValue(const char* section, const char* item, const char* key,
                                 const std::string& fallback, const ExpandFunction& expand) const
{
    const JsonNode* value = Find(section, item, key);
    if (!value)
        return fallback;
    // Escapes are decoded before expansion, so expand sees the real characters; a node without
    // text counts as empty.
    auto scalarText = [&expand](const JsonNode* node) {
        return expand(JsonUnescape(node->text ? node->text : ""));
    };
    std::string result;
    switch (value->type) {
    case JsonType::String:
    case JsonType::Number: return scalarText(value);
    case JsonType::True: return "1";
    case JsonType::False: return "0";
    case JsonType::Null: return "";
    case JsonType::Object:
        for (JsonNode* member = value->child; member; member = member->next) {
            if (member != value->child)
                result += ',';
            // Here member is the label, so this adds the member's name and not its value.
            result += scalarText(member);
        }
        return result;
    case JsonType::Array:
        for (JsonNode* element = value->child; element; element = element->next) {
            if (element != value->child)
                result += ',';
            switch (element->type) {
            case JsonType::String:
            case JsonType::Number: result += scalarText(element); break;
            case JsonType::True: result += '1'; break;
            case JsonType::False: result += '0'; break;
            // Inside an array null is spelled out, unlike a null value on its own, and nested
            // containers are not descended into: [true,null,{}] gives "1,[null],[Object]".
            case JsonType::Null: result += "[null]"; break;
            case JsonType::Object: result += "[Object]"; break;
            case JsonType::Array: result += "[Array]"; break;
            }
        }
        return result;
    }
    return fallback;
}

} // namespace RenderEngine
