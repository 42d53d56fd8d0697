#include "install/installed_release.h"

#include "base/files/link_guard.h"
#include "base/log/log_file.h"
#include "base/text/code_page_conversion.h"

#include <windows.h>

namespace {

const char kSection[] = "Release";
const char kNumberKey[] = "number";
const char kMinimumKey[] = "min_release";

std::string RecordPath(const std::string& installFolder)
{
    return installFolder + "\\" + kInstalledReleaseFileName;
}

// Today in UTC as YYYYMMDD, the calendar the expiry is written in.
int TodayUtc()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

uint64_t ConfiguredMinimum(const TaggedConfig& lookup)
{
    std::string text = Lookup(lookup, "App", kMinimumKey, "");
    uint64_t minimum = ParseReleaseNumber(text);
    if (minimum == 0 && text.find_first_not_of(" \t") != std::string::npos)
        LogFile::Line("min_release " + text + " is no release number; ignored");
    return minimum;
}

} // namespace

uint64_t ReadInstalledRelease(const std::string& installFolder)
{
    char text[32] = "";
    GetPrivateProfileStringA(kSection, kNumberKey, "", text, sizeof text,
                             RecordPath(installFolder).c_str());
    return ParseReleaseNumber(text);
}

bool RecordInstalledRelease(const std::string& installFolder, uint64_t release)
{
    std::string path = RecordPath(installFolder);
    // Written through a link planted in its place, the record would change a file elsewhere.
    if (!LinkGuard(AnsiToWide(installFolder)).Unlinked(AnsiToWide(path))) {
        LogFile::Line("release " + std::to_string(release) + " NOT recorded: " + path +
                      " is a link");
        return false;
    }
    if (release > ReadInstalledRelease(installFolder)) {
        bool written = WritePrivateProfileStringA(kSection, kNumberKey,
                                                  std::to_string(release).c_str(), path.c_str());
        LogFile::Line("release " + std::to_string(release) +
                      (written ? " recorded in " : " NOT recorded in ") + path);
    }
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReleaseMayBeInstalled(const std::string& installFolder, const TaggedConfig& lookup,
                           const InstallState& state)
{
    if (!state.answerSigned)
        return true;
    uint64_t installed = ReadInstalledRelease(installFolder);
    uint64_t minimum = ConfiguredMinimum(lookup);
    ReleaseVerdict verdict = JudgeRelease(state.release, installed, minimum, TodayUtc());
    LogFile::Line(DescribeReleaseVerdict(verdict, state.release, installed, minimum));
    return verdict == ReleaseVerdict::ACCEPTED;
}
