#include "base/log/log_file.h"

#include "base/text/code_page_conversion.h"
#include "base/win/critical_section.h"
#include "base/win/unique_handle.h"

#include <windows.h>

#include <cstdio>

namespace LogFile {
namespace {

struct OpenLog {
    BaseWin::CriticalSection lock;
    BaseWin::UniqueFileHandle file;
    std::string path;
};

OpenLog& TheLog()
{
    static OpenLog log;
    return log;
}

std::string TimeStamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return stamp;
}

} // namespace

bool Open(const std::string& path, Previous previous)
{
    OpenLog& log = TheLog();
    BaseWin::CriticalSectionLock hold(log.lock);
    log.file.Reset();
    log.path.clear();
    std::wstring wide = AnsiToWide(path);
    if (previous == Previous::KeptAsOne)
        MoveFileExW(wide.c_str(), (wide + L".1").c_str(), MOVEFILE_REPLACE_EXISTING);
    log.file.Reset(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log.file)
        return false;
    log.path = path;
    return true;
}

void Line(const std::string& text)
{
    OpenLog& log = TheLog();
    BaseWin::CriticalSectionLock hold(log.lock);
    if (!log.file)
        return;
    std::string line = TimeStamp() + AnsiToUtf8(text) + "\r\n";
    DWORD written = 0;
    WriteFile(log.file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string Path()
{
    OpenLog& log = TheLog();
    BaseWin::CriticalSectionLock hold(log.lock);
    return log.path;
}

void Close()
{
    OpenLog& log = TheLog();
    BaseWin::CriticalSectionLock hold(log.lock);
    log.file.Reset();
    log.path.clear();
}

} // namespace LogFile
