#include "install/answer_signature.h"

#include "base/text/base64.h"

namespace {

// The length of answer without one closing line break (CRLF or LF).
size_t LengthBeforeLineBreak(const std::string& answer)
{
    size_t length = answer.size();
    if (length == 0 || answer[length - 1] != '\n')
        return length; // a lone CR is no line break
    --length;
    if (length > 0 && answer[length - 1] == '\r')
        --length;
    return length;
}

size_t LengthBeforeBlanks(const std::string& answer, size_t length)
{
    while (length > 0 && (answer[length - 1] == ' ' || answer[length - 1] == '\t'))
        --length;
    return length;
}

bool IsSignatureLineAt(const std::string& text, size_t at)
{
    return text.compare(at, sizeof kSignatureLinePrefix - 1, kSignatureLinePrefix) == 0;
}

// Whether a line among the first length bytes of text starts as a signature line.
bool HoldsSignatureLine(const std::string& text, size_t length)
{
    for (size_t at = 0; at < length;) {
        if (IsSignatureLineAt(text, at))
            return true;
        size_t lineBreak = text.find('\n', at);
        if (lineBreak == std::string::npos)
            return false;
        at = lineBreak + 1;
    }
    return false;
}

} // namespace

AnswerSignature SplitSignatureLine(const std::string& answer)
{
    AnswerSignature result;
    size_t lineEnd = LengthBeforeLineBreak(answer);
    size_t lastBreak = lineEnd == 0 ? std::string::npos : answer.rfind('\n', lineEnd - 1);
    size_t lineStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
    if (!IsSignatureLineAt(answer, lineStart))
        return result;
    if (HoldsSignatureLine(answer, lineStart)) {
        result.kind = AnswerSignature::SECOND;
        return result;
    }
    size_t valueStart = lineStart + sizeof kSignatureLinePrefix - 1;
    size_t valueEnd = LengthBeforeBlanks(answer, lineEnd);
    std::string signature;
    if (!DecodeBase64(answer.substr(valueStart, valueEnd - valueStart), signature) ||
        signature.size() != kSignatureSize) {
        result.kind = AnswerSignature::MALFORMED;
        return result;
    }
    result.kind = AnswerSignature::FOUND;
    result.signedLength = lineStart;
    result.signature.swap(signature);
    return result;
}
