// libFuzzer entry point for the command line. The input is switches, a line break and a folder:
// "SWITCHES /D=FOLDER" is parsed beside SWITCHES alone. Whatever an unquoted folder holds ("/S",
// quotes, "/uninstall"), it is the folder: when both lines are read, every switch is the same. (A
// folder that begins with a quote is the quoted form, which ends at its closing quote.)
#include "app/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool SameSwitches(const InstallerOptions& a, const InstallerOptions& b)
{
    return a.silent == b.silent && a.closeApps == b.closeApps && a.startLobby == b.startLobby &&
           a.setHomePage == b.setHomePage && a.uninstall == b.uninstall &&
           a.showUsage == b.showUsage && a.logPath == b.logPath &&
           a.cleanupHandle == b.cleanupHandle && a.unknownWords == b.unknownWords;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineBreak = input.find('\n');
    const std::string switches = input.substr(0, lineBreak);
    const std::string folder = lineBreak == std::string::npos ? "" : input.substr(lineBreak + 1);

    if (!folder.empty() && folder[0] == '"')
        return 0;

    InstallerOptions alone, withFolder;
    std::string error;
    bool switchesRead = ParseCommandLine(switches, alone, error);
    bool lineRead = ParseCommandLine(switches + " /D=" + folder, withFolder, error);
    if (switchesRead && lineRead && !SameSwitches(alone, withFolder))
        abort();
    return 0;
}
