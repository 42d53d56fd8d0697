/*
 * Checks that DecodeBase64 accepts only canonical, padded text and overwrites its output either
 * way.
 */
#include "base/text/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeBase64, GivesTheBytesOfTheStandardAlphabetWithPadding)
{
    struct Case {
        const char* text;
        // "AP8+/w==" is 0, 15, 60, 62, 63, 48 in six-bit groups, which gives 00 FF 3E FF.
        std::string bytes;
    } cases[] = {
        {"", ""},        {"Zg==", "f"},          {"Zm8=", "fo"},
        {"Zm9v", "foo"}, {"Zm9vYmFy", "foobar"}, {"AP8+/w==", std::string("\x00\xFF\x3E\xFF", 4)},
    };
    for (const Case& c : cases) {
        std::string bytes = "old";
        EXPECT_TRUE(DecodeBase64(c.text, bytes)) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST(DecodeBase64, RefusesAnythingButOneExactFormAndLeavesNothing)
{
    // "Zh==" and "Zm9=" have good letters and padding, but the bits left over after the last byte
    // are not zero.
    for (const char* text : {"Zg", "Zg=", "Zm9", "Zg===", "====", "Z===", "Zg=a", "Zm9v=", "Zm 9v",
                             "Zm9v\n", "Zm-_", "Zh==", "Zm9=", "Zm9v*A=="}) {
        std::string bytes = "old";
        EXPECT_FALSE(DecodeBase64(text, bytes)) << text;
        EXPECT_TRUE(bytes.empty()) << text;
    }
}

} // namespace
