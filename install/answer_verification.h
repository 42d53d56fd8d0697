// Whether an install answer comes signed by the key the installer was built with.
#pragma once

#include <string>

// True when answer, its bytes as served, closes with a signature line (answer_signature.h) that
// signs the rest under publicKey, the base64 of the key's X||Y as the embedded configuration's
// "public_key" gives it. An unsigned answer, a malformed or second signature line, an altered
// answer and an unusable key are all refused.
bool AnswerSignedBy(const std::string& publicKey, const std::string& answer);

// Why AnswerSignedBy refuses answer, for the log: not signed, a malformed or second signature
// line, signed with another key (the key its ";key=" line names is not publicKey's), or a
// signature that does not verify (altered after signing); empty when it takes it.
std::string AnswerSignatureProblem(const std::string& publicKey, const std::string& answer);

// The fingerprint tools/publish gives a key: the SHA-256 of its X||Y, in hexadecimal.
std::string KeyFingerprint(const std::string& publicKeyBytes);
