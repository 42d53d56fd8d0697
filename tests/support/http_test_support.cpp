/*
 * Turns the test server's environment variables into a URL and Windows paths, and runs frame ticks
 * for code that reports through TickCallbacks. The variables are read anew at each call. Where one
 * is unset, a fallback still gives a well-formed value, so the trouble shows in the test that uses
 * it.
 */
#include "tests/support/http_test_support.h"

#include "tasks/global_callbacks.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>

// A path of the Linux side, through Wine's Z: drive.
static std::string WindowsPath(std::string path)
{
    path = "Z:" + path;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

static std::string Environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

std::string TestServerUrl()
{
    return "http://127.0.0.1:" + Environment("TEST_HTTP_PORT", "1");
}

std::string ServedPath(const std::string& relative)
{
    return WindowsPath(Environment("TEST_HTTP_ROOT", "/nonexistent") + "/" + relative);
}

std::vector<std::string> ServerRequests()
{
    std::vector<std::string> requests;
    std::ifstream log(WindowsPath(Environment("TEST_HTTP_LOG", "/nonexistent")));
    for (std::string line; std::getline(log, line);)
        requests.push_back(line);
    return requests;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool TickUntil(const std::function<bool()>& done, unsigned long timeoutMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps: 5 - 0xFFFFFFFB is 10.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
        TickCallbacks->Invoke(0.0, 0.0);
    }
    return true;
}
