/*
 * Gives JsonParse short texts and checks the result code, the links between nodes, the raw text
 * kept in them and their offsets. ResultOf serves the tests that need only the result and frees
 * the tree itself; the others hold the root and pass it to JsonFree at the end. A member of an
 * object is a label node with its value as child.
 */
#include "render_engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace RenderEngine;

namespace {

const char* ResultName(JsonResult result)
{
    switch (result) {
    case JsonResult::Complete: return "Complete";
    case JsonResult::Incomplete: return "Incomplete";
    case JsonResult::Malformed: return "Malformed";
    default: return "OutOfMemory";
    }
}

// Parses text and frees any tree; returns the result's name for readable failures.
const char* ResultOf(const char* text)
{
    JsonNode* root = nullptr;
    JsonResult result = JsonParse(text, &root);
    // A tree must come back exactly when the text is complete. root starts as null, so a failed
    // parse that leaves it alone passes, while one that hands out a partial tree does not.
    EXPECT_EQ(result == JsonResult::Complete, root != nullptr) << text;
    // Runs after failed parses too, so JsonFree has to accept null.
    JsonFree(root);
    return ResultName(result);
}

TEST(JsonParse, DocumentsAndTheirResults)
{
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"", "Incomplete"},
        {" \r\n\t", "Malformed"},
        {"/* only a comment */", "Malformed"},
        {"{}", "Complete"},
        {"{} \n// trailing comment", "Complete"},
        {"/* before */ {} /* after */", "Complete"},
        {"{} }", "Malformed"},
        {"{}{}", "Malformed"},
        {"\xEF\xBB\xBF{}", "Malformed"},
        {"42", "Malformed"},
        {"\"text\"", "Malformed"},
        {"{", "Incomplete"},
        {"{\"a\"", "Incomplete"},
        {"{\"a\":", "Incomplete"},
        {"[\"unterminated", "Incomplete"},
        {"[1", "Incomplete"},
        {"[1,2,]", "Complete"},
        {"{\"a\":1,}", "Malformed"},
        {"[,1]", "Malformed"},
        {"[1,,2]", "Malformed"},
        {"{\"a\" 1}", "Malformed"},
        {"{\"a\":1 \"b\":2}", "Malformed"},
        {"{1:2}", "Malformed"},
        {"[true,false,null]", "Complete"},
        {"[tru]", "Malformed"},
        {"[nul]", "Malformed"},
        {"[01]", "Malformed"},
        {"[-]", "Malformed"},
        {"[1.]", "Malformed"},
        {"[1e+]", "Malformed"},
        {"[.5]", "Malformed"},
        {"[+1]", "Malformed"},
        {"[1e5 ,0.25E-2,-0]", "Complete"},
        {"[1/*c*/]", "Malformed"},
        {"[1 /*c*/]", "Complete"},
        {"[1 / 2]", "Malformed"},
        {"[\"\\x\"]", "Malformed"},
        {"[\"\\u12G4\"]", "Malformed"},
        {"[\"\\u12aF \\\" \\/ \\b\\f\\n\\r\\t\"]", "Complete"},
        // The GBK character 0x95 0x5C ends in a backslash byte, which still escapes the quote.
        {"[\"\x95\\\"]", "Incomplete"},
        {"{/* ends in stars **/ \"a\":1}", "Complete"},
        {"{/***/}", "Complete"},
        {"[\x80]", "Malformed"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ResultOf(c.text), c.result) << "text: " << c.text;
}

TEST(JsonParse, BuildsTheTreeInDocumentOrderWithTextAsWritten)
{
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse("{\"a\": [-0.5E-3, \"x\\u0041\\n\", {\"b\": true}], \"c\": null}", &root),
              JsonResult::Complete);
    ASSERT_EQ(root->type, JsonType::Object);
    EXPECT_EQ(root->parent, nullptr);

    // The label is itself a String node in the object's child list; its value hangs below it, so
    // label->child is the way to a member's value.
    JsonNode* a = root->child;
    ASSERT_STREQ(a->text, "a");
    EXPECT_EQ(a->type, JsonType::String);
    EXPECT_EQ(a->parent, root);
    JsonNode* c = a->next;
    ASSERT_STREQ(c->text, "c");
    EXPECT_EQ(root->lastChild, c);
    EXPECT_EQ(c->previous, a);
    EXPECT_EQ(c->child->type, JsonType::Null);
    EXPECT_EQ(c->child->text, nullptr);

    JsonNode* array = a->child;
    ASSERT_EQ(array->type, JsonType::Array);
    EXPECT_EQ(a->lastChild, array);
    JsonNode* number = array->child;
    EXPECT_EQ(number->type, JsonType::Number);
    EXPECT_STREQ(number->text, "-0.5E-3");
    JsonNode* string = number->next;
    EXPECT_EQ(string->type, JsonType::String);
    EXPECT_STREQ(string->text, "x\\u0041\\n");
    JsonNode* object = string->next;
    EXPECT_EQ(array->lastChild, object);
    EXPECT_EQ(object->parent, array);
    EXPECT_EQ(object->child->child->type, JsonType::True);
    JsonFree(root);
}

TEST(JsonParse, LineCommentHidesAWholeMemberWithItsComma)
{
    JsonNode* root = nullptr;
    // The comment runs to the end of its line and takes the comma after 1 with it, so no stray
    // comma is left in front of the shown member.
    ASSERT_EQ(JsonParse("{\n  // \"hidden\": 1,\n  \"shown\": 2\n}", &root), JsonResult::Complete);
    EXPECT_EQ(JsonFindMember(root, "hidden"), nullptr);
    ASSERT_NE(JsonFindMember(root, "shown"), nullptr);
    EXPECT_EQ(root->child, root->lastChild);
    JsonFree(root);
}

TEST(JsonParse, BlockCommentEndsAtTheFirstStarSlash)
{
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse("[1, /* note ***/ 2 /* x */, 3]", &root), JsonResult::Complete);
    int count = 0;
    for (JsonNode* n = root->child; n; n = n->next)
        ++count;
    EXPECT_EQ(count, 3);
    JsonFree(root);
}

TEST(JsonParse, TrailingCommaInArrayGivesNoExtraElement)
{
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse("[1,2,]", &root), JsonResult::Complete);
    EXPECT_STREQ(root->child->text, "1");
    EXPECT_STREQ(root->lastChild->text, "2");
    EXPECT_EQ(root->child->next, root->lastChild);
    JsonFree(root);
}

TEST(JsonParse, GbkTextSurvivesByteForByte)
{
    // In the reader's bytes the value ends in two backslashes, an escaped pair, so the quote after
    // them closes the string. Both backslashes stay in the node's text.
    const char* text = "{\"\xBF\xED\xB6\xC8\": \"\xD6\xD0\xCE\xC4\\\\\"}";
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse(text, &root), JsonResult::Complete);
    JsonNode* label = JsonFindMember(root, "\xBF\xED\xB6\xC8");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->child->text, "\xD6\xD0\xCE\xC4\\\\");
    EXPECT_EQ(JsonFindMember(root, "\xBF\xED\xB6\xC9"), nullptr);
    JsonFree(root);
}

TEST(JsonParse, UnexpectedTokenIsMalformedAndPrintsNothing)
{
    for (const char* text : {"[,1]", "{\"a\":1,}", "x", "{} }"}) {
        // Google Test allows one stdout capture at a time, so each round must fetch its output
        // before the next one starts.
        testing::internal::CaptureStdout();
        EXPECT_STREQ(ResultOf(text), "Malformed") << text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << text;
    }
}

TEST(JsonParse, NodesKnowWhereTheirTokenStarts)
{
    const char* text = "{ // comment\n  \"a\": [1, \"b\"],\n  /* c */ \"d\": {} }";
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse(text, &root), JsonResult::Complete);
    const JsonNode* a = root->child;
    const JsonNode* d = a->next;
    const std::string whole = text;
    // Offsets count bytes from the start of the text, comments and blanks included, and a string's
    // token starts at its opening quote: "a" lies at 15. find returns the first match, so a
    // searched piece must not occur earlier in the text.
    EXPECT_EQ(root->offset, 0u);
    EXPECT_EQ(a->offset, whole.find("\"a\""));
    EXPECT_EQ(a->child->offset, whole.find('['));
    EXPECT_EQ(a->child->child->offset, whole.find('1'));
    EXPECT_EQ(a->child->lastChild->offset, whole.find("\"b\""));
    EXPECT_EQ(d->offset, whole.find("\"d\""));
    EXPECT_EQ(d->child->offset, whole.find("{}"));
    JsonFree(root);
}

TEST(JsonParse, DeepNestingParsesAndFreesWithoutRecursion)
{
    // At this depth a parser or a JsonFree that used a stack frame per level would likely exhaust
    // the stack.
    const int depth = 200000;
    std::string text = std::string(depth, '[') + std::string(depth, ']');
    JsonNode* root = nullptr;
    ASSERT_EQ(JsonParse(text.c_str(), &root), JsonResult::Complete);
    JsonFree(root);
    // root still holds the freed tree's address here, so the null check below proves that a failed
    // parse overwrites it.
    EXPECT_EQ(JsonParse(std::string(depth, '[').c_str(), &root), JsonResult::Incomplete);
    EXPECT_EQ(root, nullptr);
}

} // namespace
