#include "install/answer_verification.h"

#include "base/text/base64.h"
#include "install/answer_signature.h"
#include "install/ecdsa_p256.h"

bool AnswerSignedBy(const std::string& publicKey, const std::string& answer)
{
    std::string key;
    AnswerSignature signature = SplitSignatureLine(answer);
    return signature.kind == AnswerSignature::FOUND && DecodeBase64(publicKey, key) &&
           VerifyP256Signature(key, answer.substr(0, signature.signedLength), signature.signature);
}
