// The signature line that closes a signed install answer: ";signature=" and the base64 of the
// 64-byte ECDSA P-256 signature r||s over the SHA-256 of every byte before that line, as served
// (UTF-8, before any code-page conversion). To an installer that checks no signature the line is
// an INI comment.
#pragma once

#include <cstddef>
#include <string>

inline constexpr char kSignatureLinePrefix[] = ";signature=";
inline constexpr size_t kSignatureSize = 64;

struct AnswerSignature {
    enum Kind {
        UNSIGNED,  // the last line is no signature line
        MALFORMED, // it is, but its value is no base64 of 64 bytes
        SECOND,    // a line of the signed part is a signature line too
        FOUND,
    } kind = UNSIGNED;
    size_t signedLength = 0; // the answer's first bytes that the signature covers (when FOUND)
    std::string signature;   // the kSignatureSize bytes r||s (when FOUND)
};

// Reads the signature line of answer. Blanks (spaces, tabs) and one line break (CRLF or LF) after
// the base64 are ignored; the signed part ends with the line break before the signature line, so
// an answer that is only a signature line signs no byte.
AnswerSignature SplitSignatureLine(const std::string& answer);
