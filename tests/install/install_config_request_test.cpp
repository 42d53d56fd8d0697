#include "install/install_config.h"
#include "install/install_config_request.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

std::string AddressAtThisMoment(const std::string& address)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    return FillInstallConfigAddress(address,
                                    {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute},
                                    int(version.dwMajorVersion), int(version.dwMinorVersion));
}

TEST(InstallConfigRequestAddress, FillsInTheLocalTimeAndTheWindowsVersion)
{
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
