#include "install/processes.h"

#include "base/log/log_file.h"
#include "base/text/ansi_text.h"
#include "base/ui/message_box.h"
#include "base/win/unique_handle.h"
#include "install/processes_launch.h"

#include <shellapi.h>
#include <tlhelp32.h>

static const DWORD kEndWaitMs = 5000;
static const int kUnaskedAttempts = 10;

// Whether the program of process id lies below folder.
static bool RunsFromFolder(DWORD id, const std::string& folder)
{
    BaseWin::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    char path[MAX_PATH] = "";
    DWORD length = sizeof path;
    if (!process || !QueryFullProcessImageNameA(process.Get(), 0, path, &length))
        return false;
    return IsPathBelowFolder(std::string(path, length), folder);
}

DWORD FindProcessByName(const std::string& exeName, const std::string& insideFolder)
{
    // An empty name (left by ",," in the server's list) names no program; a process that is still
    // starting can show an empty name, and must never be taken for it.
    if (exeName.empty())
        return 0;
    BaseWin::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    DWORD found = 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more && !found;
         more = Process32Next(snapshot.Get(), &entry)) {
        if (EqualNamesIgnoreCase(entry.szExeFile, exeName) &&
            (insideFolder.empty() || RunsFromFolder(entry.th32ProcessID, insideFolder)))
            found = entry.th32ProcessID;
    }
    return found;
}

// The first name of the list that has a running process, or null.
static const std::string* FirstRunning(const InstallState& state, const std::string& folder)
{
    for (const std::string& name : state.closeProcesses)
        if (FindProcessByName(name, folder) != 0)
            return &name;
    return nullptr;
}

bool LobbyRuns(const InstallState& state, const std::string& insideFolder)
{
    const std::string* name = FirstRunning(state, insideFolder);
    if (name)
        LogFile::Line(*name + " is running");
    return name != nullptr;
}

void EndRunningLobby(const InstallState& state, const std::string& insideFolder)
{
    const std::string* name = FirstRunning(state, insideFolder);
    if (!name)
        return;
    LogFile::Line("ending " + *name);
    BaseWin::UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                                    FindProcessByName(*name, insideFolder)));
    // The list is read again only once the ended process has gone, so that a slow end (a busy
    // machine) does not ask the user about the same process twice.
    if (process && TerminateProcess(process.Get(), 0))
        WaitForSingleObject(process.Get(), kEndWaitMs);
    else
        Sleep(500);
}

// Whether the running lobby may be ended.
static bool MayClose(HWND owner, RunningLobbyPolicy policy)
{
    switch (policy) {
    case RunningLobbyPolicy::CLOSE: return true;
    case RunningLobbyPolicy::KEEP: return false;
    case RunningLobbyPolicy::ASK_USER: break;
    }
    // Anything but Yes (also a box that could not be shown) keeps the lobby running.
    return ShowMessageBox(owner, kCloseLobbyQuestion, kCloseLobbyTitle, MB_YESNO) == IDYES;
}

bool CloseRunningProcesses(const InstallState& state, HWND owner, RunningLobbyPolicy policy,
                           const std::string& insideFolder)
{
    for (int attempt = 0; LobbyRuns(state, insideFolder); ++attempt) {
        // Without a question nobody can give up on a process that will not end: the attempts
        // are counted.
        if (!MayClose(owner, policy) ||
            (policy == RunningLobbyPolicy::CLOSE && attempt == kUnaskedAttempts))
            return false;
        EndRunningLobby(state, insideFolder);
    }
    return true;
}

void StartProcesses(const InstallState& state, const std::string& installFolder)
{
    for (const ProgramLaunch& launch : ProgramLaunches(state.startProcesses, installFolder)) {
        const char* workingFolder =
            launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str();
        LogFile::Line("starting " + launch.program);
        ShellExecuteA(nullptr, "open", launch.program.c_str(), nullptr, workingFolder,
                      launch.pauseAfter ? SW_SHOW : SW_SHOWNORMAL);
        if (launch.pauseAfter)
            Sleep(500);
    }
}
