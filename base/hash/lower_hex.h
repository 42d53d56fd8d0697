// The hexadecimal form in which the install configuration lists digests.
#pragma once

#include <cstddef>
#include <string>

// The bytes as lower-case hexadecimal digits, two per byte.
std::string LowerHex(const unsigned char* bytes, size_t count);
