#include "install/install_config.h"
#include "install/install_config_request.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The system's own numbers, asked here without the installer's code: GetVersionEx would give a
// program without a compatibility manifest, such as this test, 6.2 on any later Windows.
OSVERSIONINFOW SystemVersion()
{
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto getVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    EXPECT_TRUE(getVersion && getVersion(&version) == 0);
    return version;
}

std::string AddressAtThisMoment(const std::string& address)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const OSVERSIONINFOW version = SystemVersion();
    return FillInstallConfigAddress(address,
                                    {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute},
                                    int(version.dwMajorVersion), int(version.dwMinorVersion));
}

TEST(InstallConfigRequestAddress, FillsInTheLocalTimeAndTheRealWindowsVersion)
{
    OSVERSIONINFOA shimmed = {};
    shimmed.dwOSVersionInfoSize = sizeof shimmed;
    GetVersionExA(&shimmed);
    const OSVERSIONINFOW real = SystemVersion();
    ASSERT_NE(shimmed.dwMajorVersion * 100 + shimmed.dwMinorVersion,
              real.dwMajorVersion * 100 + real.dwMinorVersion)
        << "the test must run where GetVersionEx poses as an older Windows (as_windows_10.sh)";

    const std::string address =
        "http://127.0.0.1/c.php?timestamp={{TIMESTAMP}}&version={{VERSION}}";
    std::string text = "[App]\nurl_config=" + address + "\n[App.web]\nurl_config.1001=tagged\n";
    IniFile config;
    ParseIni(config, text.data(), text.size(), "");

    TaggedConfig lookup{&config, "", ""};
    std::string before = AddressAtThisMoment(address);
    std::string got = InstallConfigRequestAddress(lookup);
    std::string after = AddressAtThisMoment(address);
    EXPECT_TRUE(got == before || got == after) << got;
    EXPECT_EQ(got.find("{{"), std::string::npos);

    TaggedConfig tagged{&config, "web", "1001"};
    EXPECT_EQ(InstallConfigRequestAddress(tagged), "tagged");
}

} // namespace
