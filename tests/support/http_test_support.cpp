#include "http_test_support.h"

#include "global_callbacks.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>

std::string TestServerUrl()
{
    const char* port = std::getenv("TEST_HTTP_PORT");
    return std::string("http://127.0.0.1:") + (port ? port : "1");
}

std::string ServedPath(const std::string& relative)
{
    const char* root = std::getenv("TEST_HTTP_ROOT");
    std::string path = std::string("Z:") + (root ? root : "/nonexistent") + "/" + relative;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool TickUntil(const std::function<bool()>& done, unsigned long timeoutMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
        TickCallbacks->Invoke(0.0, 0.0);
    }
    return true;
}
