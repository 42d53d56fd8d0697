#include "tasks/partial_download.h"

#include "base/files/link_guard.h"
#include "base/text/code_page_conversion.h"
#include "base/win/unique_handle.h"

namespace WorkerTaskThread {

namespace {

std::string ValidatorPath(const std::string& filePath)
{
    return PartPath(filePath) + ".etag";
}

// A validator is one header value; anything longer is not one the server sent.
constexpr DWORD kMaxValidatorBytes = 1024;

// The part and its validator are opened in their own folder, never through a link planted in
// their place: a part file is created anew or is one the download made.
BaseWin::UniqueFileHandle OpenInFolder(const std::string& path, DWORD access, DWORD share,
                                       DWORD disposition)
{
    std::wstring wide = AnsiToWide(path);
    return LinkGuard(wide.substr(0, wide.find_last_of(L'\\') + 1))
        .Open(wide, access, share, disposition, FILE_ATTRIBUTE_NORMAL);
}

} // namespace

std::string PartPath(const std::string& filePath)
{
    return filePath + ".downloading";
}

HANDLE OpenPart(const std::string& filePath, uint64_t& size)
{
    HANDLE part = OpenInFolder(PartPath(filePath), GENERIC_WRITE, 0, OPEN_ALWAYS).Detach();
    LARGE_INTEGER end{};
    if (part != INVALID_HANDLE_VALUE && !SetFilePointerEx(part, LARGE_INTEGER{}, &end, FILE_END)) {
        CloseHandle(part);
        return INVALID_HANDLE_VALUE;
    }
    size = static_cast<uint64_t>(end.QuadPart);
    return part;
}

std::string ReadPartValidator(const std::string& filePath)
{
    BaseWin::UniqueFileHandle file =
        OpenInFolder(ValidatorPath(filePath), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!file)
        return std::string();
    char bytes[kMaxValidatorBytes + 1];
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes, sizeof bytes, &read, nullptr) || read > kMaxValidatorBytes)
        return std::string();
    return std::string(bytes, read);
}

void WritePartValidator(const std::string& filePath, const std::string& validator)
{
    std::string path = ValidatorPath(filePath);
    if (validator.empty() || validator.size() > kMaxValidatorBytes) {
        DeleteFileA(path.c_str());
        return;
    }
    BaseWin::UniqueFileHandle file = OpenInFolder(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD written = 0;
    // A validator only partly written would never match: none is stored then.
    if (!file ||
        !WriteFile(file.Get(), validator.data(), static_cast<DWORD>(validator.size()), &written,
                   nullptr) ||
        written != validator.size()) {
        file.Reset();
        DeleteFileA(path.c_str());
    }
}

void RestartPart(HANDLE part, const std::string& filePath)
{
    SetFilePointerEx(part, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
    SetEndOfFile(part);
    WritePartValidator(filePath, std::string());
}

void DiscardPartialDownload(const std::string& filePath)
{
    DeleteFileA(PartPath(filePath).c_str());
    DeleteFileA(ValidatorPath(filePath).c_str());
}

} // namespace WorkerTaskThread
