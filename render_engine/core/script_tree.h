// The parsed skin script and reading its values by section, item and key.
#pragma once

#include <functional>
#include <string>

namespace RenderEngine {

struct JsonNode;

class ScriptTree {
public:
    using ExpandFunction = std::function<std::string(const std::string& text)>;

    ScriptTree() = default;
    ScriptTree(const ScriptTree&) = delete;
    ScriptTree& operator=(const ScriptTree&) = delete;
    ~ScriptTree() { Free(); }

    // Replaces the tree with the parse of text; false (keeping the old tree) when text is no
    // complete JSON document.
    bool Parse(const char* text);
    void Free();

    // The text of section / item / key (item and key may be null), each string and number decoded
    // and passed through expand: true "1", false "0", null "", an object its member names joined
    // with ",", an array its elements joined with ",". fallback when the section, item or key is
    // missing.
    std::string GetValue(const char* section, const char* item, const char* key,
                         const std::string& fallback, const ExpandFunction& expand) const;

private:
    const JsonNode* Find(const char* section, const char* item, const char* key) const;

    JsonNode* root_ = nullptr;
};

} // namespace RenderEngine
