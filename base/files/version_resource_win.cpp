#include "base/files/version_resource.h"

#include "base/files/long_path.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string FileVersionOf(const std::vector<char>& block)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof *fixed)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
                  LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                  LOWORD(fixed->dwFileVersionLS));
    return text;
}

std::string CompanyOf(const std::vector<char>& block)
{
    WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        !translation || length < 2 * sizeof(WORD))
        return std::string();
    char query[64];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\CompanyName", translation[0],
                  translation[1]);
    char* name = nullptr;
    if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&name), &length) || !name ||
        length == 0)
        return std::string();
    // The length counts the NUL when there is one; a value is not always terminated.
    return std::string(name, strnlen(name, length));
}

} // namespace

VersionResource ReadVersionResource(const std::wstring& path)
{
    VersionResource resource;
    const std::wstring file = ExtendedLengthPath(path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return resource;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return resource;
    resource.fileVersion = FileVersionOf(block);
    resource.company = CompanyOf(block);
    return resource;
}
