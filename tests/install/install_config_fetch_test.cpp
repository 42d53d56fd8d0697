// The install configuration requested from the project's test HTTP server, which
// with_http_server.sh starts for this program, and the answer applied at a later frame tick.
#include "install/install_config_fetch.h"

#include "install/install_failure.h"
#include "install/install_state.h"
#include "tasks/thread_mgr.h"
#include "tests/support/http_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// "安装失败：连接更新服务器失败，请稍后再试" in GBK.
const char kConnectFailed[] = "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC\xA3\xBA\xC1\xAC\xBD\xD3\xB8\xFC"
                              "\xD0\xC2\xB7\xFE\xCE\xF1\xC6\xF7\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB"
                              "\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4";

std::vector<std::string> failures;

void RecordFailure(const InstallError& error)
{
    failures.push_back(InstallErrorMessage(error));
}

class InstallConfigFetch : public testing::Test {
protected:
    void SetUp() override
    {
        installState = InstallState();
        failures.clear();
        SetInstallFailureHandler(&RecordFailure);
        WorkerTaskThread::StartWorkerTasks();
    }
    void TearDown() override
    {
        WorkerTaskThread::StopWorkerTasks();
        SetInstallFailureHandler(nullptr);
    }

    // Requests address as the configured url_config.
    static void Request(const std::string& address)
    {
        std::string text = "[App]\nurl_config=" + address + "\n";
        IniFile config;
        ParseIni(config, text.data(), text.size(), "");
        FetchInstallConfig(TaggedConfig{&config, "", ""});
    }
    // Requests address and ticks until the answer was handled.
    static bool Fetch(const std::string& address)
    {
        Request(address);
        return TickUntil(
            [] { return installState.phase == PHASE_CONFIG_RECEIVED || !failures.empty(); });
    }
};

TEST_F(InstallConfigFetch, RedirectedAnswerFillsTheStateWithTheNewFolderAsBaseAddress)
{
    CreateDirectoryA(ServedPath("moved").c_str(), nullptr);
    WriteFile(ServedPath("moved/install.ini"),
              "[CONFIG]\r\nclose_processes=lobby.exe\r\nstart_processes=lobby.exe\r\n"
              "homepage=http://www.example.com/\r\n"
              "[FILES]\r\nb.7z=00000000000000000000000000000002\r\n"
              "a.7z=00000000000000000000000000000001\r\n"
              "[LINKS]\r\ndesktop=16,Lobby,lobby.exe\r\n");

    ASSERT_TRUE(Fetch(TestServerUrl() + "/_test/redirect?to=/moved/install.ini&t={{TIMESTAMP}}"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(installState.baseUrl, TestServerUrl() + "/moved/");
    ASSERT_EQ(installState.files.size(), 2u);
    EXPECT_EQ(installState.files[0].name, "a.7z");
    EXPECT_EQ(installState.files[1].md5, "00000000000000000000000000000002");
    EXPECT_EQ(installState.closeProcesses, std::vector<std::string>{"lobby.exe"});
    ASSERT_EQ(installState.links.size(), 1u);
    EXPECT_EQ(installState.links[0].folder, 16);
    EXPECT_EQ(installState.homepage, "http://www.example.com/");
}

// The answer is UTF-8; its names reach the checks in the ANSI code page, where a superscript
// port number such as "¹" has no character of its own. COM¹ is COM1 on Windows, whatever the
// conversion leaves of it.
TEST_F(InstallConfigFetch, SuperscriptPortNamesAreRefusedAfterTheConversion)
{
    WriteFile(ServedPath("superscript_files.ini"),
              "[FILES]\r\nCOM\xC2\xB9.7z=00000000000000000000000000000001\r\n");
    ASSERT_TRUE(Fetch(TestServerUrl() + "/superscript_files.ini"));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(installState.files.empty());

    installState = InstallState();
    failures.clear();
    WriteFile(ServedPath("superscript_links.ini"),
              "[FILES]\r\na.7z=00000000000000000000000000000001\r\n"
              "[LINKS]\r\nk=16,LPT\xC2\xB2,lobby.exe\r\nl=16,Lobby,COM\xC2\xB3.exe\r\n");
    ASSERT_TRUE(Fetch(TestServerUrl() + "/superscript_links.ini"));
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(installState.links.empty());
}

TEST_F(InstallConfigFetch, MissingAnswerFailsWithTheConnectionMessage)
{
    ASSERT_TRUE(Fetch(TestServerUrl() + "/_test/status/404"));
    ASSERT_EQ(failures, std::vector<std::string>{kConnectFailed});
    EXPECT_NE(installState.phase, PHASE_CONFIG_RECEIVED);
}

TEST_F(InstallConfigFetch, RequestWithoutTheWorkerPoolFailsAtOnce)
{
    WorkerTaskThread::StopWorkerTasks();
    Request(TestServerUrl() + "/install.ini");
    EXPECT_EQ(failures, std::vector<std::string>{kConnectFailed});
}

} // namespace
