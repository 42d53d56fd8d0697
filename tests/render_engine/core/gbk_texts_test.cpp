// The system's texts are GBK bytes; they read correctly only where the ANSI code page is 936,
// as on the players' machines and in the test prefix.
#include "render_engine/core/calculator.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace RenderEngine;

namespace {

std::wstring FromAnsi(const std::string& text)
{
    int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        &wide[0], length);
    return wide;
}

TEST(AnsiCodePage, IsGbk)
{
    EXPECT_EQ(GetACP(), 936u);
}

TEST(AnsiCodePage, CalculatorMessagesDecodeToTheirChineseText)
{
    Calculator calculator;
    Complex value;
    ASSERT_FALSE(calculator.Evaluate("1/0", value));
    EXPECT_EQ(FromAnsi(calculator.ErrorText()), L"\u9664\u6570\u4E3A\uFF10"); // 除数为０
    ASSERT_FALSE(calculator.Evaluate("", value));
    EXPECT_EQ(FromAnsi(calculator.ErrorText()), L"\u8868\u8FBE\u5F0F\u4E3A\u7A7A"); // 表达式为空
}

} // namespace
