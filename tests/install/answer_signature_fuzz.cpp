// The signature line of the server's install answer: any bytes split as a signed answer, and
// what is found holds to the answer's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "install/answer_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    AnswerSignature found = SplitSignatureLine(answer);
    bool inBounds = found.signedLength <= answer.size();
    bool sized = found.kind == AnswerSignature::FOUND ? found.signature.size() == kSignatureSize
                                                      : found.signature.empty();
    if (!inBounds || !sized)
        std::abort();
    return 0;
}
