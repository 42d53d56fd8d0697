#include "base/files/link_guard.h"

#include <vector>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    // A drive's root keeps its backslash.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// path with "\\" between its components, one each ("C:\\" + "\\Download" reads "C:\\Download"),
// without a trailing one; a share's leading "\\\\" stays.
std::wstring Normalized(const std::wstring& path)
{
    std::wstring normal;
    for (wchar_t c : path) {
        if (c == L'/')
            c = L'\\';
        if (c == L'\\' && normal.size() > 1 && normal.back() == L'\\')
            continue;
        normal += c;
    }
    return WithoutTrailingBackslash(normal);
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The path Windows reached the open file or folder by, every link on the way resolved, in the
// form "C:\..." or "\\server\share\..."; empty when it cannot tell.
std::wstring FinalPath(HANDLE opened)
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(opened, path.data(), static_cast<DWORD>(path.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < path.size())
            break;
        path.resize(length + 1);
    }
    std::wstring text(path.data(), length);
    if (text.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        return L"\\" + text.substr(7);
    if (text.compare(0, 4, L"\\\\?\\") == 0)
        return text.substr(4);
    return text;
}

// Opens what is at path itself, a file or a folder, for its attributes only: a link is opened,
// not followed (where Windows allows it).
BaseWin::UniqueFileHandle OpenForAttributes(const std::wstring& path)
{
    return BaseWin::UniqueFileHandle(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::wstring ParentOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

BaseWin::UniqueFileHandle Refused()
{
    SetLastError(kLinkRefusedError);
    return BaseWin::UniqueFileHandle();
}

} // namespace

LinkGuard::LinkGuard(const std::wstring& folder) : folder_(WithoutTrailingBackslash(folder))
{
    // The folder itself is followed: it is the user's choice.
    BaseWin::UniqueFileHandle opened(CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                 nullptr));
    if (opened)
        resolved_ = WithoutTrailingBackslash(FinalPath(opened.Get()));
}

bool LinkGuard::Inside(const std::wstring& path) const
{
    if (resolved_.empty() || path.size() < folder_.size() ||
        !SameName(path.substr(0, folder_.size()), folder_))
        return false;
    return path.size() == folder_.size() || path[folder_.size()] == L'\\' ||
           path[folder_.size()] == L'/' || folder_.back() == L'\\';
}

// Windows marks a link it opened itself with the reparse attribute; a link it followed (the one
// place Wine can follow a Unix link to a file, and every folder on the way) shows in the path it
// reached, which then is not the one asked for.
bool LinkGuard::IsPath(HANDLE opened, const std::wstring& path) const
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return SameName(Normalized(FinalPath(opened)),
                    Normalized(resolved_ + L"\\" + path.substr(folder_.size())));
}

bool LinkGuard::Unlinked(const std::wstring& path) const
{
    if (!Inside(path))
        return false;
    for (std::wstring existing = WithoutTrailingBackslash(path); existing.size() > folder_.size();
         existing = ParentOf(existing)) {
        BaseWin::UniqueFileHandle opened = OpenForAttributes(existing);
        if (opened)
            return IsPath(opened.Get(), existing);
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return false;
    }
    return true;
}

bool LinkGuard::UnlinkedIn(const std::wstring& checkedFolder, const std::wstring& name) const
{
    const std::wstring path = WithoutTrailingBackslash(checkedFolder) + L"\\" + name;
    if (name.empty() || name.find_first_of(L"\\/") != std::wstring::npos || !Inside(path))
        return Unlinked(path);
    BaseWin::UniqueFileHandle opened = OpenForAttributes(path);
    if (opened)
        return IsPath(opened.Get(), path);
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

BaseWin::UniqueFileHandle LinkGuard::Open(const std::wstring& path, DWORD access, DWORD share,
                                          DWORD disposition, DWORD attributes) const
{
    if (!Inside(path))
        return Refused();
    if (disposition != OPEN_EXISTING) {
        // A new file cannot be a link's target: CREATE_NEW fails for any name that exists, a
        // dangling link included. DELETE lets a file created through a folder that turned into a
        // link meanwhile be taken back.
        BaseWin::UniqueFileHandle created(CreateFileW(path.c_str(), access | DELETE, share, nullptr,
                                                      CREATE_NEW, attributes, nullptr));
        if (created) {
            if (IsPath(created.Get(), path))
                return created;
            FILE_DISPOSITION_INFO remove = {TRUE};
            SetFileInformationByHandle(created.Get(), FileDispositionInfo, &remove, sizeof remove);
            return Refused();
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return created;
    }
    BaseWin::UniqueFileHandle existing(
        CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                    attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!existing)
        return existing;
    if (!IsPath(existing.Get(), path))
        return Refused();
    if (disposition == CREATE_ALWAYS) {
        FILE_BASIC_INFO basic = {}; // times of 0 stay as they are
        basic.FileAttributes = attributes;
        if (!SetEndOfFile(existing.Get()) ||
            !SetFileInformationByHandle(existing.Get(), FileBasicInfo, &basic, sizeof basic))
            return BaseWin::UniqueFileHandle();
    }
    return existing;
}
