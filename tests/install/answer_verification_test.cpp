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

// A third key's answer that names its fingerprint in a ";key=" line, as tools/publish writes it.
const char kNamingKey[] =
    "v9ey+OxlPlX0KpGcYGRt65ROiIqFihgjwVrW9iEvtnfNU+g37XzQqKPaRMztc/iipEiQ1HVbC5S2ymjV9u+5zw==";
const char kNamingFingerprint[] =
    "221f96ea8c57311b6c66f1949423f67e09180a07ab63ffea0e66a6983e7268c6";
const char kNamingMessage[] =
    ";release=2\r\n;key=221f96ea8c57311b6c66f1949423f67e09180a07ab63ffea0e66a6983e7268c6\r\n"
    "[CONFIG]\r\n";
const char kNamingSignature[] =
    "OQEa6/jByWYeERvJ1AleKre7k4OSrKIKvwIXSG9SZgOtlRn0aZ6Mc8l3+dmBPay/3k3YAnu5YKhzM6aClQUW/A==";

TEST(AnswerSignatureProblem, TellsUnsignedFromAnotherKeyFromAltered)
{
    const std::string naming = std::string(kNamingMessage) + ";signature=" + kNamingSignature;
    const std::string plain = std::string(kMessage) + ";signature=" + kSignature + "\r\n";
    EXPECT_EQ(KeyFingerprint(Decoded(kNamingKey)), kNamingFingerprint);
    const std::string ours = KeyFingerprint(Decoded(kKey)).substr(0, 16);
    struct Case {
        const char* key;
        std::string answer, problem;
    } cases[] = {
        {kNamingKey, naming, ""},
        {kKey, plain, ""},
        {kKey, kMessage, "the answer is not signed: it has no signature line"},
        {kKey, std::string(kMessage) + ";signature=AAAA",
         "the answer's signature line is malformed"},
        {kKey, ";signature=" + std::string(kSignature) + "\n" + plain,
         "the answer holds more than one signature line"},
        {kKey, naming,
         "the answer is signed with another key (key 221f96ea8c57311b, the installer's " + ours +
             ")"},
        // Without a ";key=" line, or naming the installer's own key, it was altered.
        {kOtherKey, plain,
         "the answer's signature does not verify with the installer's key " +
             KeyFingerprint(Decoded(kOtherKey)).substr(0, 16) + " (altered after signing?)"},
        {kNamingKey, WithBitFlipped(naming, 90),
         "the answer's signature does not verify with the installer's key 221f96ea8c57311b "
         "(altered after signing?)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerSignatureProblem(c.key, c.answer), c.problem) << c.answer;
}

} // namespace
