// What the end-to-end tests cannot see from Linux, asked from inside the test's Wine prefix:
//   e2e_probe msgbox TITLE ANSWER TIMEOUT_MS   waits for a message box titled TITLE, prints its
//                                              text (UTF-8, one line per line of the box) and
//                                              answers it with ANSWER: ok, yes, no, retry or
//                                              cancel (a button the box must have)
//   e2e_probe shortcut LINK                    prints the link's target and working folder
//   e2e_probe ping CLASS STOP_FILE TIMEOUT_MS  sends WM_NULL to the window of class CLASS again
//                                              and again until STOP_FILE exists, the window is
//                                              gone or the time is up, and prints
//                                              "pings N slowest_ms M"
//   e2e_probe security PATH                    prints the owner and the DACL of PATH as SDDL
//   e2e_probe set-dacl PATH SDDL               gives PATH the DACL of SDDL, as another user with
//                                              the right to change it would
//   e2e_probe hold FILE STOP_FILE TIMEOUT_MS   holds FILE open without sharing it (as a running
//                                              program holds its files), prints "held", and
//                                              lets it go once STOP_FILE exists or the time is up
//   e2e_probe run PROGRAM ARGUMENTS TIMEOUT_MS [FOLDER]
//                                              starts PROGRAM with exactly ARGUMENTS after its
//                                              quoted name as its command line (as a launcher's
//                                              CreateProcess passes it, quotes and all), in FOLDER
//                                              (else the probe's own), waits for its end and
//                                              prints "exit CODE"
//   e2e_probe starter PROGRAM ARGUMENTS        starts PROGRAM with ARGUMENTS each time a line
//                                              "start" arrives on its standard input (so that a
//                                              start is timed from Linux without Wine's own
//                                              start-up), prints "started", and on "close" sends
//                                              WM_CLOSE to the program's windows and prints
//                                              "ended" once it has ended; ends at the input's end
// Exit codes: 0 done, 1 no such box, link or window, or no end, within the time, 2 bad arguments.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string>

#include "tests/install/read_shortcut.h"

namespace {

const wchar_t kDialogClass[] = L"#32770";

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::string Utf8FromAnsi(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                     &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length : 0);
    return Utf8(wide);
}

std::string AnsiFromWide(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &ansi[0], size, nullptr, nullptr);
    return ansi;
}

void Print(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::wstring WindowText(HWND window)
{
    int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    length = GetWindowTextW(window, &text[0], length + 1);
    text.resize(length > 0 ? length : 0);
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

struct BoxSearch {
    std::wstring title;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM data)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(data);
    if (IsWindowVisible(window) && ClassName(window) == kDialogClass &&
        WindowText(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The box's message is its longest static text; the icon is a static without text.
BOOL CALLBACK CollectText(HWND child, LPARAM data)
{
    std::wstring* text = reinterpret_cast<std::wstring*>(data);
    if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0) {
        std::wstring candidate = WindowText(child);
        if (candidate.size() > text->size())
            *text = candidate;
    }
    return TRUE;
}

int AnswerId(const std::wstring& answer)
{
    if (answer == L"ok")
        return IDOK;
    if (answer == L"yes")
        return IDYES;
    if (answer == L"no")
        return IDNO;
    if (answer == L"retry")
        return IDRETRY;
    if (answer == L"cancel")
        return IDCANCEL;
    return 0;
}

int AnswerMessageBox(const std::wstring& title, int answer, DWORD timeoutMs)
{
    BoxSearch search = {title, nullptr};
    DWORD start = GetTickCount();
    while (!search.found) {
        EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            break;
        if (GetTickCount() - start > timeoutMs) {
            Print("no message box titled " + Utf8(title) + "\n");
            return 1;
        }
        Sleep(100);
    }
    std::wstring text;
    EnumChildWindows(search.found, CollectText, reinterpret_cast<LPARAM>(&text));
    Print(Utf8(text) + "\n");
    // A box of another kind ends on any command: the button asked for proves its kind.
    if (!GetDlgItem(search.found, answer)) {
        Print("the box has no button " + std::to_string(answer) + "\n");
        return 1;
    }
    // The box's own dialog procedure ends it on the command of the button.
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(search.found, answer)));
    return 0;
}

int PrintShortcut(const std::wstring& path)
{
    LinkContent link = ReadShortcut(AnsiFromWide(path));
    if (link.target.empty()) {
        Print("no shortcut at " + Utf8(path) + "\n");
        return 1;
    }
    Print(Utf8FromAnsi(link.target) + "\n" + Utf8FromAnsi(link.workingFolder) + "\n");
    return 0;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Round trips through the window's message queue, as another program (or the system asking
// whether the window hangs) makes them.
int PingWindow(const std::wstring& windowClass, const std::wstring& stopFile, DWORD timeoutMs)
{
    const DWORD kPauseMs = 20;
    const UINT kGiveUpMs = 10000;
    DWORD start = GetTickCount();
    HWND window = nullptr;
    while (!(window = FindWindowW(windowClass.c_str(), nullptr))) {
        if (GetTickCount() - start > timeoutMs) {
            Print("no window of class " + Utf8(windowClass) + "\n");
            return 1;
        }
        Sleep(kPauseMs);
    }
    int pings = 0;
    double slowest = 0;
    while (IsWindow(window) && GetFileAttributesW(stopFile.c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < timeoutMs) {
        LARGE_INTEGER before, after;
        DWORD_PTR answer = 0;
        QueryPerformanceCounter(&before);
        LRESULT sent = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kGiveUpMs, &answer);
        QueryPerformanceCounter(&after);
        if (!sent && !IsWindow(window))
            break;
        ++pings;
        slowest = std::max(slowest, Milliseconds(before, after));
        Sleep(kPauseMs);
    }
    Print("pings " + std::to_string(pings) + " slowest_ms " + std::to_string(int(slowest + 0.5)) +
          "\n");
    return 0;
}

int PrintSecurity(const std::wstring& path)
{
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        Print("no security descriptor for " + Utf8(path) + "\n");
        return 1;
    }
    wchar_t* text = nullptr;
    BOOL converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, what, &text, nullptr);
    LocalFree(descriptor);
    if (!converted)
        return 1;
    Print(Utf8(text) + "\n");
    LocalFree(text);
    return 0;
}

int SetDacl(const std::wstring& path, const std::wstring& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return 2;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    DWORD result =
        SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return result == ERROR_SUCCESS ? 0 : 1;
}

int HoldFile(const std::wstring& file, const std::wstring& stopFile, DWORD timeoutMs)
{
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        Print("cannot open " + Utf8(file) + "\n");
        return 1;
    }
    Print("held\n");
    DWORD start = GetTickCount();
    while (GetFileAttributesW(stopFile.c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - start < timeoutMs)
        Sleep(50);
    CloseHandle(held);
    return 0;
}

int RunProgram(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
               const wchar_t* folder)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder, &startup, &process)) {
        Print("cannot start " + Utf8(program) + "\n");
        return 1;
    }
    CloseHandle(process.hThread);
    DWORD code = 0;
    bool ended = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &code);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    Print(ended ? "exit " + std::to_string(code) + "\n" : "no end within the time\n");
    return ended ? 0 : 1;
}

int Usage()
{
    Print("usage: e2e_probe msgbox TITLE ok|yes|no|retry|cancel TIMEOUT_MS | "
          "e2e_probe shortcut LINK | e2e_probe ping CLASS STOP_FILE TIMEOUT_MS | "
          "e2e_probe security PATH | e2e_probe set-dacl PATH SDDL | "
          "e2e_probe hold FILE STOP_FILE TIMEOUT_MS | "
          "e2e_probe run PROGRAM ARGUMENTS TIMEOUT_MS [FOLDER]\n");
    return 2;
}

} // namespace

BOOL CALLBACK CloseWindowsOf(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId) && IsWindowVisible(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// The line read from standard input, without its line end; empty at the input's end.
std::string ReadLine()
{
    std::string line;
    char c = 0;
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &read, nullptr) && read == 1 &&
           c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int StartOnRequest(const std::wstring& program, const std::wstring& arguments)
{
    const DWORD kEndMs = 10000;
    PROCESS_INFORMATION process = {};
    for (std::string request = ReadLine(); !request.empty(); request = ReadLine()) {
        if (request == "start" && !process.hProcess) {
            std::wstring commandLine = L"\"" + program + L"\" " + arguments;
            STARTUPINFOW startup = {};
            startup.cb = sizeof startup;
            if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &process)) {
                Print("cannot start " + Utf8(program) + "\n");
                return 1;
            }
            CloseHandle(process.hThread);
            Print("started\n");
        } else if (request == "close" && process.hProcess) {
            EnumWindows(CloseWindowsOf, static_cast<LPARAM>(process.dwProcessId));
            if (WaitForSingleObject(process.hProcess, kEndMs) != WAIT_OBJECT_0)
                TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            process = {};
            Print("ended\n");
        }
    }
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"msgbox" && argc == 5 && AnswerId(argv[3]))
        return AnswerMessageBox(argv[2], AnswerId(argv[3]), wcstoul(argv[4], nullptr, 10));
    if (command == L"shortcut" && argc == 3)
        return PrintShortcut(argv[2]);
    if (command == L"ping" && argc == 5)
        return PingWindow(argv[2], argv[3], wcstoul(argv[4], nullptr, 10));
    if (command == L"security" && argc == 3)
        return PrintSecurity(argv[2]);
    if (command == L"set-dacl" && argc == 4)
        return SetDacl(argv[2], argv[3]);
    if (command == L"hold" && argc == 5)
        return HoldFile(argv[2], argv[3], wcstoul(argv[4], nullptr, 10));
    if (command == L"run" && (argc == 5 || argc == 6))
        return RunProgram(argv[2], argv[3], wcstoul(argv[4], nullptr, 10),
                          argc == 6 ? argv[5] : nullptr);
    if (command == L"starter" && argc == 4)
        return StartOnRequest(argv[2], argv[3]);
    return Usage();
}
