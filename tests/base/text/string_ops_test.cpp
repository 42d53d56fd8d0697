#include "base/text/string_ops.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimBlanks, RemovesOnlySpaceTabCrLfAtBothEnds)
{
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {" \t\r\nvalue \r\n", "value"},
        {"a b", "a b"},
        {" \t \r\n", ""},
        {"", ""},
        {"\vx\v", "\vx\v"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        TrimBlanks(text);
        EXPECT_EQ(text, c.trimmed) << "text: [" << c.text << "]";
    }
}

TEST(SplitString, KeepsTheLastPartEvenWhenDroppingEmptyOnes)
{
    using Parts = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* delimiters;
        bool dropEmpty;
        Parts parts;
    } cases[] = {
        {"x,,y|z", ",|;", true, {"x", "y", "z"}},
        {"x,,y|z", ",|;", false, {"x", "", "y", "z"}},
        {"x,y;", ",|;", true, {"x", "y", ""}},
        {"646, 442", ",", false, {"646", " 442"}},
        {",x", ",", true, {"x"}},
        {"", ",", false, {}},
        {"", "", true, {}},
        {"a,b", "", true, {"a,b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, c.delimiters, c.dropEmpty), c.parts) << "text: " << c.text;
}

} // namespace
