// Whether 64 bytes X||Y (32 each, big-endian) are a point of the NIST P-256 curve, so that a
// release key can be checked where the installer's own check (CNG) is not at hand.
#pragma once

#include <string>

namespace SkinTool {

// True when key is 64 bytes whose X and Y are below the field's prime and satisfy
// y^2 = x^3 - 3x + b (mod p).
bool IsP256Point(const std::string& key);

} // namespace SkinTool
