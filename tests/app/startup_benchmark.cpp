// The time from CreateProcess to the first frame of setup.exe under Wine, against a minimal
// window program that loads the same DLLs (startup_reference_window.exe):
//   startup_benchmark SETUP_EXE REFERENCE_EXE
// Each program is started nine times, alternately; a start counts until the process has gone
// idle waiting for input (WaitForInputIdle: its first frame is painted) and one of its top-level
// windows is visible. The window is then closed. Prints
//   BENCH start-up to the first frame | <ours> | <reference> | <ratio>   (medians)
// setup.exe runs with its own configuration: its server is not served here, and nothing is
// installed because nothing is clicked.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr DWORD kStartTimeoutMs = 20000;

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

template <typename T> bool ReadAt(const std::string& bytes, size_t offset, T& value)
{
    if (offset > bytes.size() || sizeof value > bytes.size() - offset)
        return false;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return true;
}

// The file offset of an address of the image, through its section table; 0 when none holds it.
size_t FileOffset(const std::string& bytes, size_t sections, int count, DWORD rva)
{
    for (int i = 0; i < count; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!ReadAt(bytes, sections + i * sizeof section, section))
            return 0;
        if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
            return rva - section.VirtualAddress + section.PointerToRawData;
    }
    return 0;
}

// The DLLs a PE32 program imports, as "a.dll b.dll ..."; empty when the file is not one.
std::string ImportedDlls(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadAt(bytes, 0, dos) || !ReadAt(bytes, size_t(dos.e_lfanew), nt))
        return std::string();
    const size_t sections = size_t(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    const int count = nt.FileHeader.NumberOfSections;
    const DWORD importRva =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    std::string names;
    size_t at = FileOffset(bytes, sections, count, importRva);
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    for (; at && ReadAt(bytes, at, descriptor) && descriptor.Name; at += sizeof descriptor) {
        size_t name = FileOffset(bytes, sections, count, descriptor.Name);
        if (!name)
            break;
        names += (names.empty() ? "" : " ") + std::string(bytes.c_str() + name);
    }
    return names;
}

struct Search {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->window = window;
    return FALSE;
}

// Starts the program and returns the seconds to its first frame; -1 when it showed none.
double TimeToFirstFrame(const char* program, const std::string& arguments)
{
    std::string commandLine = "\"" + std::string(program) + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double start = Now();
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    double seconds = -1;
    Search search = {process.dwProcessId, nullptr};
    if (WaitForInputIdle(process.hProcess, kStartTimeoutMs) == 0) {
        while (!search.window && Now() - start < kStartTimeoutMs / 1000.0 &&
               WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT)
            EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.window)
            seconds = Now() - start;
    }
    // Closed as a user would, so that setup.exe takes back what it set at start-up.
    if (search.window)
        PostMessageA(search.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_benchmark SETUP_EXE REFERENCE_EXE\n");
        return 2;
    }
    const std::string imports = ImportedDlls(argv[1]);
    if (imports.empty()) {
        std::fprintf(stderr, "startup_benchmark: no imports found in %s\n", argv[1]);
        return 1;
    }
    std::printf("imports of %s: %s\n", argv[1], imports.c_str());
    std::vector<double> ours, reference;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(TimeToFirstFrame(argv[1], ""));
        reference.push_back(TimeToFirstFrame(argv[2], imports));
        std::printf("run %d: %.3f s, reference %.3f s\n", run + 1, ours.back(), reference.back());
        if (ours.back() < 0 || reference.back() < 0) {
            std::fprintf(stderr, "startup_benchmark: a program showed no window\n");
            return 1;
        }
    }
    const double oursMedian = Median(ours), referenceMedian = Median(reference);
    std::printf("BENCH start-up to the first frame | %.3f s | %.3f s | %.2f\n", oursMedian,
                referenceMedian, oursMedian / referenceMedian);
    return 0;
}
