#include "base/files/free_space.h"

#include "base/files/long_path.h"

#include <windows.h>

namespace {

// The folder above folder (a full path ending in "\"), with its "\"; empty at a root.
std::wstring ParentOf(const std::wstring& folder)
{
    size_t last = folder.find_last_of(L'\\', folder.size() - 2);
    if (last == std::wstring::npos || folder.find_first_not_of(L'\\') > last)
        return std::wstring();
    return folder.substr(0, last + 1);
}

} // namespace

uint64_t FreeBytesInFolder(const std::wstring& folder)
{
    // The volume's root would be a share's only with its trailing backslash, and a relative
    // folder names one only once it is made full.
    std::wstring full = FullPath(folder.empty() ? L"." : folder);
    if (full.empty())
        return UINT64_MAX;
    if (full.back() != L'\\')
        full += L'\\';
    for (; !full.empty(); full = ParentOf(full)) {
        ULARGE_INTEGER available{};
        if (GetDiskFreeSpaceExW(ExtendedLengthPath(full).c_str(), &available, nullptr, nullptr))
            return available.QuadPart;
        DWORD error = GetLastError();
        if (error != ERROR_PATH_NOT_FOUND && error != ERROR_FILE_NOT_FOUND)
            break;
    }
    return UINT64_MAX;
}
