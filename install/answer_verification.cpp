#include "install/answer_verification.h"

#include "base/hash/sha256_hasher.h"
#include "base/text/base64.h"
#include "install/answer_signature.h"
#include "install/ecdsa_p256.h"

namespace {

const char kKeyLinePrefix[] = ";key=";
constexpr size_t kShownFingerprintDigits = 16;

// The value of the ";key=" line among the signed bytes; empty without one.
std::string NamedKeyFingerprint(const std::string& signedPart)
{
    size_t at = signedPart.compare(0, sizeof kKeyLinePrefix - 1, kKeyLinePrefix) == 0
                    ? 0
                    : signedPart.find(std::string("\n") + kKeyLinePrefix);
    if (at == std::string::npos)
        return std::string();
    size_t start = signedPart.find('=', at) + 1;
    size_t end = signedPart.find_first_of("\r\n \t", start);
    return signedPart.substr(start, end == std::string::npos ? end : end - start);
}

std::string Shown(const std::string& fingerprint)
{
    return fingerprint.substr(0, kShownFingerprintDigits);
}

} // namespace

bool AnswerSignedBy(const std::string& publicKey, const std::string& answer)
{
    std::string key;
    AnswerSignature signature = SplitSignatureLine(answer);
    return signature.kind == AnswerSignature::FOUND && DecodeBase64(publicKey, key) &&
           VerifyP256Signature(key, answer.substr(0, signature.signedLength), signature.signature);
}

std::string KeyFingerprint(const std::string& publicKeyBytes)
{
    Sha256Hasher hasher;
    hasher.Update(publicKeyBytes.data(), publicKeyBytes.size());
    return hasher.FinalHex();
}

std::string AnswerSignatureProblem(const std::string& publicKey, const std::string& answer)
{
    AnswerSignature signature = SplitSignatureLine(answer);
    switch (signature.kind) {
    case AnswerSignature::UNSIGNED: return "the answer is not signed: it has no signature line";
    case AnswerSignature::MALFORMED: return "the answer's signature line is malformed";
    case AnswerSignature::SECOND: return "the answer holds more than one signature line";
    case AnswerSignature::FOUND: break;
    }
    if (AnswerSignedBy(publicKey, answer))
        return std::string();
    std::string key;
    std::string ours = DecodeBase64(publicKey, key) ? KeyFingerprint(key) : std::string();
    std::string named = NamedKeyFingerprint(answer.substr(0, signature.signedLength));
    if (!named.empty() && named != ours)
        return "the answer is signed with another key (key " + Shown(named) + ", the installer's " +
               Shown(ours) + ")";
    return "the answer's signature does not verify with the installer's key " + Shown(ours) +
           " (altered after signing?)";
}
