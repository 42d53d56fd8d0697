#include "install/answer_signature.h"

#include <gtest/gtest.h>

namespace {

// The base64 of 64 bytes 0x00, 0x01, ... 0x3F.
const std::string kSignatureText = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKiss"
                                   "LS4vMDEyMzQ1Njc4OTo7PD0+Pw==";

std::string CountingBytes()
{
    std::string bytes;
    for (int value = 0; value < 64; ++value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

const std::string kLine = ";signature=" + kSignatureText;

TEST(SplitSignatureLine, FindsTheSignatureAndTheSignedPartUpToItsLineBreak)
{
    struct Case {
        std::string answer;
        size_t signedLength;
    } cases[] = {
        {"[CONFIG]\r\na=1\r\n" + kLine + "\r\n", 15},
        {"[CONFIG]\r\na=1\r\n" + kLine, 15},
        {"[CONFIG]\na=1\n" + kLine + "\n", 13},
        {"[CONFIG]\na=1\n" + kLine + " \t \r\n", 13},
        {"[CONFIG]\na=1\n" + kLine + "\t", 13},
        {kLine + "\r\n", 0},
        {kLine, 0},
        // A signature line in the middle of a line is just text of the signed part.
        {"a=1;signature=x\n" + kLine, 16},
    };
    for (const Case& c : cases) {
        AnswerSignature found = SplitSignatureLine(c.answer);
        ASSERT_EQ(found.kind, AnswerSignature::FOUND) << c.answer;
        EXPECT_EQ(found.signedLength, c.signedLength) << c.answer;
        EXPECT_EQ(found.signature, CountingBytes()) << c.answer;
    }
}

TEST(SplitSignatureLine, SaysWhatIsWrongWithAnAnswerItCannotSplit)
{
    struct Case {
        std::string answer;
        AnswerSignature::Kind kind;
    } cases[] = {
        {"", AnswerSignature::UNSIGNED},
        {"[CONFIG]\r\na=1\r\n", AnswerSignature::UNSIGNED},
        // Only one line break may follow the signature; more text after it is no signature.
        {"[CONFIG]\r\n" + kLine + "\r\n\r\n", AnswerSignature::UNSIGNED},
        {"[CONFIG]\r\n" + kLine + "\r\na=1\r\n", AnswerSignature::UNSIGNED},
        {"[CONFIG]\r\n ;signature=" + kSignatureText, AnswerSignature::UNSIGNED},
        {"[CONFIG]\r\n" + kLine + "\r\n" + kLine + "\r\n", AnswerSignature::SECOND},
        {kLine + "\n" + kLine, AnswerSignature::SECOND},
        {";signature=\r\n[CONFIG]\r\n" + kLine, AnswerSignature::SECOND},
        {"[CONFIG]\r\n;signature=", AnswerSignature::MALFORMED},
        {"[CONFIG]\r\n" + kLine + "\r", AnswerSignature::MALFORMED}, // a CR alone ends no line
        {"[CONFIG]\r\n;signature=" + kSignatureText.substr(1), AnswerSignature::MALFORMED},
        {"[CONFIG]\r\n;signature=*" + kSignatureText.substr(1), AnswerSignature::MALFORMED},
        {"[CONFIG]\r\n; signature=" + kSignatureText, AnswerSignature::UNSIGNED},
        {"[CONFIG]\r\n;signature= " + kSignatureText, AnswerSignature::MALFORMED},
        // 63 and 67 bytes.
        {"[CONFIG]\r\n;signature=" + kSignatureText.substr(0, 84), AnswerSignature::MALFORMED},
        {"[CONFIG]\r\n;signature=" + kSignatureText.substr(0, 84) + "AAAAAA==",
         AnswerSignature::MALFORMED},
    };
    for (const Case& c : cases) {
        AnswerSignature found = SplitSignatureLine(c.answer);
        EXPECT_EQ(found.kind, c.kind) << c.answer;
        EXPECT_TRUE(found.signature.empty()) << c.answer;
    }
}

} // namespace
