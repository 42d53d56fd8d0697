// Names from outside (the server's answer, archive entries) through every public name check: the
// bytes as an ANSI name and, two at a time, as a UTF-16 name. An ASCII name called plain must not
// hold a separator or be "..": in other names a two-byte character may end in the byte of "\".
// A program path taken relative to the folder (no ":") must stay inside it and hold no NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/files/path_safety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    IsSafeRelativeName(name);
    LeavesFolder(name);
    if (!ProgramPathRefusal(name) && name.find(':') == std::string::npos &&
        (!StaysInsideFolder(name) || name.find('\0') != std::string::npos))
        std::abort();
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) {
        return c > 0 && static_cast<unsigned char>(c) < 0x80;
    });
    if (ascii && IsPlainFileName(name) &&
        (name.find_first_of("\\/") != std::string::npos || name == ".." || name.empty()))
        std::abort();

    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    IsSafeRelativeName(wide);
    return 0;
}
