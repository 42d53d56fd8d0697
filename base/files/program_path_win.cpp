#include "base/files/program_path.h"

#include "base/text/code_page_conversion.h"

#include <windows.h>

namespace {

// The longest path Windows knows, in UTF-16 characters with the final NUL.
constexpr DWORD kLongestPath = 32768;

} // namespace

std::wstring ProgramPathW()
{
    // A buffer too small for the path is filled to its end and the length returned equals its
    // size: only a shorter length proves the path whole.
    for (DWORD size = MAX_PATH;; size *= 2) {
        std::wstring path(size, L'\0');
        DWORD length = GetModuleFileNameW(nullptr, &path[0], size);
        if (length == 0)
            return std::wstring();
        if (length < size) {
            path.resize(length);
            return path;
        }
        if (size >= kLongestPath)
            return std::wstring();
    }
}

std::string ProgramPath()
{
    const std::wstring wide = ProgramPathW();
    const std::string ansi = WideToAnsi(wide);
    return AnsiToWide(ansi) == wide ? ansi : std::string();
}
