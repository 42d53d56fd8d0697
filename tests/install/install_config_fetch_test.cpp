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

// "安装失败：服务器回应未通过校验，请稍后再试" in GBK.
const char kNotVerified[] = "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC\xA3\xBA\xB7\xFE\xCE\xF1\xC6\xF7"
                            "\xBB\xD8\xD3\xA6\xCE\xB4\xCD\xA8\xB9\xFD\xD0\xA3\xD1\xE9\xA3\xAC"
                            "\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4";

// The outcomes of one request's completion, as messages ("" for an answer taken).
struct Outcomes {
    std::vector<std::string> messages;
    int stopped = 0;
};

class InstallConfigFetch : public testing::Test {
protected:
    void SetUp() override
    {
        installState = InstallState();
        WorkerTaskThread::StartWorkerTasks();
    }
    void TearDown() override { WorkerTaskThread::StopWorkerTasks(); }

    // Requests address as the configured url_config, with more lines of [App]; the outcome
    // goes to into.
    static WorkerTaskThread::URLRequest Request(const std::string& address, Outcomes& into,
                                                const std::string& moreLines = "")
    {
        std::string text = "[App]\nurl_config=" + address + "\n" + moreLines;
        IniFile config;
        ParseIni(config, text.data(), text.size(), "");
        return FetchInstallConfig(
            TaggedConfig{&config, "", ""}, [&into](const InstallConfigResult& result) {
                if (result.stopped)
                    ++into.stopped;
                else
                    into.messages.push_back(result.error ? InstallErrorMessage(*result.error)
                                                         : std::string());
            });
    }
    // Requests address and ticks until the answer was handled.
    bool Fetch(const std::string& address)
    {
        WorkerTaskThread::URLRequest request = Request(address, outcomes);
        return TickUntil([&] { return !outcomes.messages.empty(); });
    }
    // The messages of the failures; none for an answer taken.
    std::vector<std::string> Failures() const
    {
        std::vector<std::string> failed;
        for (const std::string& message : outcomes.messages) {
            if (!message.empty())
                failed.push_back(message);
        }
        return failed;
    }

    Outcomes outcomes;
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
    EXPECT_EQ(outcomes.messages, std::vector<std::string>{""});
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
    EXPECT_EQ(Failures().size(), 1u);
    EXPECT_TRUE(installState.files.empty());

    installState = InstallState();
    outcomes = Outcomes();
    WriteFile(ServedPath("superscript_links.ini"),
              "[FILES]\r\na.7z=00000000000000000000000000000001\r\n"
              "[LINKS]\r\nk=16,LPT\xC2\xB2,lobby.exe\r\nl=16,Lobby,COM\xC2\xB3.exe\r\n");
    ASSERT_TRUE(Fetch(TestServerUrl() + "/superscript_links.ini"));
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(installState.links.empty());
}

TEST_F(InstallConfigFetch, MissingAnswerFailsWithTheConnectionMessage)
{
    ASSERT_TRUE(Fetch(TestServerUrl() + "/_test/status/404"));
    ASSERT_EQ(Failures(), std::vector<std::string>{kConnectFailed});
    EXPECT_NE(installState.phase, PHASE_CONFIG_RECEIVED);
}

TEST_F(InstallConfigFetch, RequestWithoutTheWorkerPoolFailsAtOnce)
{
    WorkerTaskThread::StopWorkerTasks();
    WorkerTaskThread::URLRequest request = Request(TestServerUrl() + "/install.ini", outcomes);
    EXPECT_EQ(outcomes.messages, std::vector<std::string>{kConnectFailed});
}

// Each request keeps its own key: one that must come signed is refused when it does not, though
// another request without a key was made meanwhile with the same tag.
TEST_F(InstallConfigFetch, TwoRequestsAtOnceEachKeepTheirOwnKey)
{
    WriteFile(ServedPath("unsigned.ini"), "[FILES]\r\na.7z=00000000000000000000000000000001\r\n");
    Outcomes mustBeSigned, anyAnswer;
    WorkerTaskThread::URLRequest first =
        Request(TestServerUrl() + "/unsigned.ini?first", mustBeSigned, "public_key=RWQkey\n");
    WorkerTaskThread::URLRequest second =
        Request(TestServerUrl() + "/unsigned.ini?second", anyAnswer);
    ASSERT_TRUE(
        TickUntil([&] { return !mustBeSigned.messages.empty() && !anyAnswer.messages.empty(); }));
    EXPECT_EQ(mustBeSigned.messages, std::vector<std::string>{kNotVerified});
    EXPECT_EQ(anyAnswer.messages, std::vector<std::string>{""});
    EXPECT_FALSE(installState.answerSigned);
}

// A requester that has gone (its handle destroyed) hears nothing, and its answer is not taken;
// one still waiting when the pool stops hears that once.
TEST_F(InstallConfigFetch, AnAnswerReachesOnlyARequesterStillWaitingAndAStopIsToldOnce)
{
    WriteFile(ServedPath("late.ini"), "[FILES]\r\na.7z=00000000000000000000000000000001\r\n");
    Outcomes gone, waiting;
    Request(TestServerUrl() + "/late.ini", gone);
    WorkerTaskThread::URLRequest slow = Request(TestServerUrl() + "/_test/slow?ms=20000", waiting);
    TickUntil([] { return false; }, 2000);
    EXPECT_TRUE(gone.messages.empty());
    EXPECT_EQ(gone.stopped, 0);
    EXPECT_TRUE(installState.files.empty()) << "an answer nobody waits for was taken";
    WorkerTaskThread::StopWorkerTasks();
    EXPECT_EQ(waiting.stopped, 1);
    EXPECT_TRUE(waiting.messages.empty());
    WorkerTaskThread::StartWorkerTasks();
}

} // namespace
