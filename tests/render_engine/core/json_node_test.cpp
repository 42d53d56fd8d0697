/*
 * Exercises the node tree of the JSON reader: finding a member, decoding escapes, inserting a
 * child and freeing a node. In an object the name is a node of its own and the value hangs below
 * it, hence fps->child->text. Numbers keep their source text and are compared as strings. Nodes
 * are owned by hand: freeing a parent takes its children along, and freeing an inner node has to
 * repair the links around it.
 */
#include "render_engine/core/json_reader.h"

#include <gtest/gtest.h>

using namespace RenderEngine;

namespace {

// Frees the tree when a test ends, also when a failed ASSERT returns early, so pointers into it
// must not be used after that. It must not be copied, since both copies would free the same root.
// The constructor uses EXPECT because ASSERT contains a return statement that a constructor does
// not allow.
struct Tree {
    explicit Tree(const char* text) { EXPECT_EQ(JsonParse(text, &root), JsonResult::Complete); }
    ~Tree() { JsonFree(root); }
    JsonNode* root = nullptr;
};

TEST(JsonFindMember, MatchesWholeNamesIgnoringAsciiCaseAndFindsTheFirstDuplicate)
{
    Tree tree("{\"FPS\": 1, \"FPSX\": 2, \"HotSpot\": 3, \"dup\": 4, \"DUP\": 5}");
    JsonNode* fps = JsonFindMember(tree.root, "fps");
    ASSERT_NE(fps, nullptr);
    EXPECT_STREQ(fps->child->text, "1");
    EXPECT_STREQ(JsonFindMember(tree.root, "fpsx")->child->text, "2");
    EXPECT_EQ(JsonFindMember(tree.root, "FP"), nullptr);
    EXPECT_STREQ(JsonFindMember(tree.root, "Hotspot")->child->text, "3");
    EXPECT_STREQ(JsonFindMember(tree.root, "Dup")->child->text, "4");
    EXPECT_EQ(JsonFindMember(nullptr, "fps"), nullptr);
    EXPECT_EQ(JsonFindMember(tree.root, nullptr), nullptr);
}

TEST(JsonFindMember, SkipsChildrenWithoutText)
{
    Tree tree("[null, {}, \"x\"]");
    // The match here is an element of an array, not a member name: the search compares the text of
    // the direct children, also below an array.
    JsonNode* x = JsonFindMember(tree.root, "X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x, tree.root->lastChild);
}

TEST(JsonUnescape, DecodesOnlyTheOneCharacterEscapes)
{
    // Decoding goes from left to right and takes each backslash pair once: two backslashes before
    // "u0041" become one, and the letters after them stay plain text. Unknown escapes and a lone
    // backslash at the end are kept as written.
    struct Case {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a\\tb", "a\tb"},
        {"\\\"\\/\\\\\\b\\f\\n\\r", "\"/\\\b\f\n\r"},
        {"\\u0041", "\\u0041"},
        {"\\\\u0041", "\\u0041"},
        {"\\x", "\\x"},
        {"end\\", "end\\"},
        {"\xD6\xD0\\n", "\xD6\xD0\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonUnescape(c.text), c.decoded) << c.text;
    EXPECT_EQ(JsonUnescape(nullptr), "");
}

TEST(JsonInsertChild, AcceptsOnlyPairsADocumentCanHold)
{
    // An object takes only strings, which serve as names, and a string takes a value, as a name
    // does. An array refuses a string that already has a child, because that is a named member and
    // not an element.
    struct Case {
        JsonType parent;
        JsonType child;
        bool childHasChild;
        bool accepted;
    } cases[] = {
        {JsonType::Object, JsonType::String, false, true},
        {JsonType::Object, JsonType::Number, false, false},
        {JsonType::Object, JsonType::Object, false, false},
        {JsonType::Array, JsonType::Object, true, true},
        {JsonType::Array, JsonType::Number, false, true},
        {JsonType::Array, JsonType::String, true, false},
        {JsonType::String, JsonType::Array, false, true},
        {JsonType::String, JsonType::True, false, true},
        {JsonType::Number, JsonType::Number, false, false},
        {JsonType::Null, JsonType::Array, false, false},
    };
    for (const Case& c : cases) {
        JsonNode* parent = JsonNewNode(c.parent, "p", 1);
        JsonNode* child = JsonNewNode(c.child, "c", 1);
        if (c.childHasChild) {
            // Linked by hand in both directions, so the set-up does not depend on the function
            // under test.
            child->child = child->lastChild = JsonNewNode(JsonType::Null, nullptr, 0);
            child->child->parent = child;
        }
        bool accepted = JsonInsertChild(parent, child);
        EXPECT_EQ(accepted, c.accepted) << int(c.parent) << " <- " << int(c.child);
        if (accepted) {
            EXPECT_EQ(parent->child, child);
            EXPECT_EQ(child->parent, parent);
        } else {
            // A refused child still belongs to the caller, while an accepted one is freed with its
            // parent below.
            JsonFree(child);
        }
        JsonFree(parent);
    }
}

TEST(JsonFree, UnlinksTheNodeAndMendsItsNeighbours)
{
    Tree tree("[1, [2, 3], 4]");
    JsonNode* first = tree.root->child;
    JsonNode* middle = first->next;
    JsonNode* last = tree.root->lastChild;
    JsonFree(middle);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(last->previous, first);

    // With the first child gone the parent's child pointer has to move on, and after the last one
    // both ends must be null. Otherwise the destructor of Tree would follow pointers to freed
    // nodes.
    JsonFree(first);
    EXPECT_EQ(tree.root->child, last);
    EXPECT_EQ(last->previous, nullptr);
    JsonFree(last);
    EXPECT_EQ(tree.root->child, nullptr);
    EXPECT_EQ(tree.root->lastChild, nullptr);
}

} // namespace
