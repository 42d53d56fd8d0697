#include "install/file_stamp.h"

#include <windows.h>

FoundFile FindFileStamp(const std::wstring& path)
{
    FoundFile found;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        DWORD error = GetLastError();
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        found.kind = missing ? FoundFile::Missing : FoundFile::Other;
        return found;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        found.kind = FoundFile::ThroughLink;
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        found.kind = FoundFile::Other;
    else
        found.kind = FoundFile::File;
    found.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    found.time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
    return found;
}
