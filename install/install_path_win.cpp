#include "install/install_path.h"

#include "base/files/folders.h"
#include "base/log/log_file.h"
#include "install/manifest_file.h"
#include "install/product_identity.h"

#include <windows.h>

#include <cstring>

static const char kSection[] = "InstallPath";
static const char kKey[] = "path";
static const char kNone[] = "NULL";
static const char kWindowsFolder[] = "%WINDIR%";

std::string InstallIniPath()
{
    std::string path = CurrentProduct().installRecord;
    if (path.compare(0, std::strlen(kWindowsFolder), kWindowsFolder) == 0) {
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, sizeof windows);
        path.replace(0, std::strlen(kWindowsFolder), windows);
    }
    return path;
}

// The folder the record names, "NULL" when it names none.
static std::string RecordedFolder()
{
    char text[MAX_PATH] = "";
    GetPrivateProfileStringA(kSection, kKey, kNone, text, sizeof text, InstallIniPath().c_str());
    return text;
}

void ReadInstallPath(std::string& installFolder)
{
    std::string recorded = RecordedFolder();
    // A record shared with another product may name that product's folder: never proposed.
    if (recorded != kNone && OtherProductIn(recorded).empty())
        installFolder = recorded;
}

void WriteInstallPath(const std::string& installFolder)
{
    std::string path = InstallIniPath();
    std::string recorded = RecordedFolder();
    std::string other = recorded == kNone ? std::string() : OtherProductIn(recorded);
    if (!other.empty()) {
        LogFile::Line("install record " + path + " kept: it names " + other + "'s folder " +
                      recorded);
        return;
    }
    CreateDirectoryPath(path);
    WritePrivateProfileStringA(kSection, kKey, installFolder.c_str(), path.c_str());
}
