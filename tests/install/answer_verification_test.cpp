// Signatures checked by CNG under Wine, against a vector made once with python3-cryptography: a
// key, a message, its signature, and a second key that did not sign it.
#include "install/answer_verification.h"
#include "install/ecdsa_p256.h"

#include "base/text/base64.h"

#include <gtest/gtest.h>

namespace {

const char kKey[] =
    "snU8s3r0VMlDnn6FRxbxdRAgLEZegVNPkVJSuWt065vrNvHIIJaLEcpMfF/Os16cos5zpWPhgJB7m/Qh1YURBA==";
const char kOtherKey[] =
    "nctffJkBjOODPODjFMFm7dYCfdx605X1nW1xV3ZRp0tQHOtVdAdRTDRhCWINXUjwGJyhuIudCcuIzSlYEB/FUg==";
const char kMessage[] = "[CONFIG]\r\nhomepage=http://example.com/\r\n";
const char kSignature[] =
    "bhm4N7MHK7wUmrkX/EVUo67T81uW/s5O2VduGOt4kwgOIiSrVcDPyVQcOxiX0c1dF5kKAd/KZj/KprsiTTevlA==";

std::string Decoded(const char* text)
{
    std::string bytes;
    EXPECT_TRUE(DecodeBase64(text, bytes)) << text;
    return bytes;
}

std::string WithBitFlipped(std::string bytes, size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

TEST(VerifyP256Signature, AcceptsOnlyTheSignatureOfThatMessageUnderThatKey)
{
    const std::string key = Decoded(kKey), signature = Decoded(kSignature);
    EXPECT_TRUE(VerifyP256Signature(key, kMessage, signature));
    struct Case {
        const char* what;
        std::string key, message, signature;
    } refused[] = {
        {"flipped signature bit", key, kMessage, WithBitFlipped(signature, 40)},
        {"flipped message bit", key, WithBitFlipped(kMessage, 3), signature},
        {"other key", Decoded(kOtherKey), kMessage, signature},
        {"key off the curve", WithBitFlipped(key, 63), kMessage, signature},
        {"short key", key.substr(1), kMessage, signature},
        {"short signature", key, kMessage, signature.substr(1)},
        {"no key", std::string(), kMessage, signature},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(VerifyP256Signature(c.key, c.message, c.signature)) << c.what;
}

TEST(AnswerSignedBy, TakesOnlyAnAnswerClosedByItsKeysSignatureLine)
{
    const std::string signedAnswer = std::string(kMessage) + ";signature=" + kSignature + "\r\n";
    EXPECT_TRUE(AnswerSignedBy(kKey, signedAnswer));
    EXPECT_TRUE(AnswerSignedBy(kKey, std::string(kMessage) + ";signature=" + kSignature + " "));
    struct Case {
        const char* what;
        std::string key, answer;
    } refused[] = {
        {"unsigned", kKey, kMessage},
        {"altered", kKey, WithBitFlipped(signedAnswer, 12)},
        {"other key", kOtherKey, signedAnswer},
        {"key not base64", "*", signedAnswer},
        {"second line", kKey, ";signature=" + std::string(kSignature) + "\n" + signedAnswer},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(AnswerSignedBy(c.key, c.answer)) << c.what;
}

} // namespace
