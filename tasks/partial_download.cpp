#include "tasks/partial_download.h"

#include "base/win/unique_handle.h"

namespace WorkerTaskThread {

namespace {

std::string ValidatorPath(const std::string& filePath)
{
    return PartPath(filePath) + ".etag";
}

// A validator is one header value; anything longer is not one the server sent.
constexpr DWORD kMaxValidatorBytes = 1024;

} // namespace

std::string PartPath(const std::string& filePath)
{
    return filePath + ".downloading";
}

HANDLE OpenPart(const std::string& filePath, uint64_t& size)
{
    HANDLE part = CreateFileA(PartPath(filePath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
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
    BaseWin::UniqueFileHandle file(CreateFileA(ValidatorPath(filePath).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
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
    BaseWin::UniqueFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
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
