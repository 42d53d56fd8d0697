#include "install/install_config.h"
#include "install/install_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(InstallConfigTimestamp, LowersTheMinuteToAMultipleOfTen)
{
    struct Case {
        LocalTime time;
        const char* text;
    } cases[] = {
        {{2024, 1, 15, 9, 37}, "202401150930"}, {{2023, 12, 31, 23, 59}, "202312312350"},
        {{2024, 2, 29, 0, 0}, "202402290000"},  {{2024, 7, 4, 12, 10}, "202407041210"},
        {{2024, 7, 4, 12, 9}, "202407041200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallConfigTimestamp(c.time), c.text);
}

TEST(FillInstallConfigAddress, ReplacesEveryPlaceholder)
{
    LocalTime time = {2024, 1, 15, 9, 37};
    EXPECT_EQ(FillInstallConfigAddress("http://h/c.php?timestamp={{TIMESTAMP}}&platform=windows"
                                       "&version={{VERSION}}",
                                       time, 6, 1),
              "http://h/c.php?timestamp=202401150930&platform=windows&version=6.1");
    EXPECT_EQ(FillInstallConfigAddress("http://h/{{TIMESTAMP}}/{{TIMESTAMP}}", time, 10, 0),
              "http://h/202401150930/202401150930");
    EXPECT_EQ(FillInstallConfigAddress("http://h/plain.ini", time, 6, 1), "http://h/plain.ini");
    EXPECT_EQ(FillInstallConfigAddress("", time, 6, 1), "");
}

const char kAnswer[] = "[CONFIG]\r\n"
                       "close_processes=lobby.exe|lobbyupdate.exe\r\n"
                       "start_processes=lobby.exe;bin\\update.exe\r\n"
                       "homepage=http://www.example.com/\r\n"
                       "[FILES]\r\n"
                       "media.7z=22222222222222222222222222222222\r\n"
                       "Core.7z=11111111111111111111111111111111\r\n"
                       "sub/extra.7z=33333333333333333333333333333333\r\n"
                       "[LINKS]\r\n"
                       "start=11,游戏大厅,lobby.exe\r\n"
                       "desktop=16,Lobby,lobby.exe,ignored\r\n"
                       "broken=0,OnlyTwo\r\n";

InstallConfigOutcome Apply(InstallState& state, const std::string& answer,
                           const std::string& finalUrl = "http://h/cfg/get.php?x=1")
{
    return ApplyInstallConfigAnswer(state, true, answer, finalUrl, "url_config");
}

TEST(ApplyInstallConfigAnswer, FillsTheListsInKeyOrder)
{
    InstallState state;
    EXPECT_EQ(Apply(state, kAnswer).kind, InstallConfigOutcome::APPLIED);

    EXPECT_EQ(state.phase, PHASE_CONFIG_RECEIVED);
    EXPECT_EQ(state.baseUrl, "http://h/cfg/");
    ASSERT_EQ(state.files.size(), 3u);
    EXPECT_EQ(state.files[0].name, "Core.7z");
    EXPECT_EQ(state.files[0].md5, "11111111111111111111111111111111");
    EXPECT_FALSE(state.files[0].done);
    EXPECT_EQ(state.files[1].name, "media.7z");
    EXPECT_EQ(state.files[2].name, "sub/extra.7z");
    EXPECT_EQ(state.closeProcesses, (std::vector<std::string>{"lobby.exe", "lobbyupdate.exe"}));
    EXPECT_EQ(state.startProcesses, (std::vector<std::string>{"lobby.exe", "bin\\update.exe"}));
    ASSERT_EQ(state.links.size(), 2u);
    EXPECT_EQ(state.links[0].folder, 16); // "desktop" sorts before "start"
    EXPECT_EQ(state.links[0].name, "Lobby");
    EXPECT_EQ(state.links[0].target, "lobby.exe");
    EXPECT_EQ(state.links[1].folder, 11);
    EXPECT_EQ(state.links[1].name, "游戏大厅");
    EXPECT_EQ(state.homepage, "http://www.example.com/");
}

TEST(ApplyInstallConfigAnswer, TakesTheBaseAddressFromTheFinalAddress)
{
    InstallState state;
    Apply(state, kAnswer, "http://mirror:8080/moved/to/cfg.ini");
    EXPECT_EQ(state.baseUrl, "http://mirror:8080/moved/to/");
    EXPECT_EQ(DownloadAddress(state, state.files[0].name), "http://mirror:8080/moved/to/Core.7z");
    Apply(state, kAnswer, "no-slash");
    EXPECT_EQ(state.baseUrl, "");
}

TEST(ApplyInstallConfigAnswer, SplitsProcessListsKeepingTheLastEmptyName)
{
    InstallState state;
    Apply(state, "[CONFIG]\nclose_processes=a.exe,,b.exe;\n");
    EXPECT_EQ(state.closeProcesses, (std::vector<std::string>{"a.exe", "b.exe", ""}));
    EXPECT_TRUE(state.startProcesses.empty());
    EXPECT_TRUE(state.files.empty());
}

TEST(ApplyInstallConfigAnswer, ReadsTheFolderIdLikeADecimalNumber)
{
    struct Case {
        const char* value;
        int folder;
    } cases[] = {{"16,L,t", 16}, {"  -3x,L,t", -3}, {"+7,L,t", 7}, {"abc,L,t", 0}};
    for (const Case& c : cases) {
        InstallState state;
        Apply(state, std::string("[LINKS]\nk=") + c.value + "\n");
        ASSERT_EQ(state.links.size(), 1u) << c.value;
        EXPECT_EQ(state.links[0].folder, c.folder) << c.value;
    }
}

TEST(ApplyInstallConfigAnswer, SkipsShortcutNamesThatReachAnotherFolder)
{
    InstallState state;
    Apply(state, "[LINKS]\n"
                 "a=0,..\\..\\Startup\\Evil,x.exe\n"
                 "b=0,Sub\\Lobby,x.exe\n"
                 "c=0,Sub/Lobby,x.exe\n"
                 "d=0,..,x.exe\n"
                 "e=0,\x95\\,x.exe\n");
    ASSERT_EQ(state.links.size(), 1u);
    EXPECT_EQ(state.links[0].name, "\x95\\");
}

TEST(ApplyInstallConfigAnswer, FailsOnArchiveNamesOutsideTheDownloadFolder)
{
    const char* names[] = {
        "=",         "..\\evil.7z=", "../evil.7z=", "a/../../evil.7z=",   "\\evil.7z=",
        "/evil.7z=", "C:\\evil.7z=", "C:evil.7z=",  "\\\\?\\C:\\evil.7z="};
    for (const char* line : names) {
        InstallState state;
        std::string name(line, std::string(line).size() - 1);
        InstallConfigOutcome outcome =
            Apply(state, std::string("[FILES]\nfirst.7z=1\n") + line + "\n[LINKS]\nk=0,L,t\n");
        EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED) << line;
        EXPECT_EQ(InstallErrorMessage(outcome.error), "安装失败：无法下载更新文件：" + name);
        EXPECT_TRUE(state.files.empty()) << line;
        EXPECT_TRUE(state.links.empty()) << line;
    }
}

TEST(ApplyInstallConfigAnswer, FailsOnArchiveNamesThatNameADeviceOrHideTheirEnd)
{
    const std::string names[] = {
        "COM1", "aux.txt", "NUL", "core.7z.", "a:b.7z", std::string("..\0.7z", 7), "core\t.7z"};
    for (const std::string& name : names) {
        InstallState state;
        InstallConfigOutcome outcome = Apply(state, "[FILES]\nfirst.7z=1\n" + name + "=2\n");
        EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED) << name;
        EXPECT_EQ(InstallErrorMessage(outcome.error), "安装失败：无法下载更新文件：" + name);
        EXPECT_TRUE(state.files.empty()) << name;
    }
}

const std::string kSha1 = std::string(64, '1');
const std::string kShaA = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(ApplyInstallConfigAnswer, GivesEachArchiveTheSha256OfItsMirroredKey)
{
    struct Case {
        const char* section; // lines of [FILES_SHA256], or null for no such section
        std::string core, media;
    } cases[] = {
        {nullptr, "", ""},
        {"Core.7z=1111111111111111111111111111111111111111111111111111111111111111\n", kSha1, ""},
        // Keys are names like those of [FILES]: their case does not matter; digits are lowered.
        {"core.7Z=BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n"
         "MEDIA.7z=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n",
         kShaA, kShaA},
        // A key [FILES] does not list names nothing to download; an empty value lists nothing.
        {"other.7z=1111111111111111111111111111111111111111111111111111111111111111\n"
         "media.7z=\n",
         "", ""},
    };
    for (const Case& c : cases) {
        std::string answer = "[FILES]\nCore.7z=11111111111111111111111111111111\n"
                             "media.7z=22222222222222222222222222222222\n";
        if (c.section)
            answer += std::string("[FILES_SHA256]\n") + c.section;
        InstallState state;
        EXPECT_EQ(Apply(state, answer).kind, InstallConfigOutcome::APPLIED) << answer;
        ASSERT_EQ(state.files.size(), 2u);
        EXPECT_EQ(state.files[0].sha256, c.core) << answer;
        EXPECT_EQ(state.files[1].sha256, c.media) << answer;
        EXPECT_EQ(state.files[0].md5, "11111111111111111111111111111111");
    }
}

TEST(ApplyInstallConfigAnswer, FailsOnSha256KeysOutsideTheDownloadFolder)
{
    for (const std::string name : {"../evil.7z", "C:\\evil.7z", "COM1", "core.7z."}) {
        InstallState state;
        InstallConfigOutcome outcome =
            Apply(state, "[FILES]\ncore.7z=1\n[FILES_SHA256]\ncore.7z=" + kShaA + "\n" + name +
                             "=" + kShaA + "\n");
        EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED) << name;
        EXPECT_EQ(InstallErrorMessage(outcome.error), "安装失败：无法下载更新文件：" + name);
        EXPECT_TRUE(state.files.empty()) << name;
    }
}

TEST(ApplyInstallConfigAnswer, SkipsShortcutNamesThatNameADevice)
{
    InstallState state;
    Apply(state, "[LINKS]\n"
                 "a=0,NUL,x.exe\n"
                 "b=0,com1.txt,x.exe\n"
                 "c=0,Lobby.,x.exe\n"
                 "d=0,Lo\001bby,x.exe\n"
                 "e=0,Lobby,x.exe\n");
    ASSERT_EQ(state.links.size(), 1u);
    EXPECT_EQ(state.links[0].name, "Lobby");
}

// A relative target must stay inside the install folder, an absolute one (with ":") is used as
// written; neither may name a device or hold a control character (a C API reads it only up to a
// NUL: "..\0a" would be the folder's parent). Every link left out is named with its reason.
TEST(ApplyInstallConfigAnswer, KeepsShortcutTargetsInsideTheFolderOrAbsoluteAndTellsWhatItSkips)
{
    InstallState state;
    InstallConfigOutcome outcome = Apply(state, "[LINKS]\n"
                                                "a=16,A,C:\\Windows\\System32\\cmd.exe\n"
                                                "b=16,B,bin\\..\\..\\cmd.exe\n"
                                                "c=16,C,\\Windows\\cmd.exe\n"
                                                "d=16,D,bin\\..\\lobby.exe\n"
                                                "e=16,E,..\0a\n"
                                                "f=16,F,C:\\Games\\CON\n"
                                                "g=16,G,\\\\.\\C:\n"
                                                "h=16,H,lobby\x01.exe\n"
                                                "i=16,I,aux.exe\n"
                                                "j=16,Notepad\n"s);
    ASSERT_EQ(state.links.size(), 2u);
    EXPECT_EQ(state.links[0].name, "A");
    EXPECT_EQ(state.links[0].target, "C:\\Windows\\System32\\cmd.exe");
    EXPECT_EQ(state.links[1].name, "D");
    EXPECT_EQ(state.links[1].target, "bin\\..\\lobby.exe");
    EXPECT_EQ(outcome.skipped, (std::vector<std::string>{
                                   "shortcut b skipped: it leads out of the install folder",
                                   "shortcut c skipped: it leads out of the install folder",
                                   "shortcut e skipped: it holds a control character",
                                   "shortcut f skipped: it names a device",
                                   "shortcut g skipped: it names a device",
                                   "shortcut h skipped: it holds a control character",
                                   "shortcut i skipped: it names a device",
                                   "shortcut j skipped: fewer than three fields",
                               }));
}

// A web address is the start page as written; one without its scheme gets "http://"; everything
// else is refused, and the log is told what became of the value.
TEST(ApplyInstallConfigAnswer, KeepsOnlyAWebAddressAsTheHomePage)
{
    struct Case {
        const char* homepage;
        const char* taken; // empty: refused
        const char* note;  // empty: nothing to tell
    } cases[] = {
        {"http://www.example.com/", "http://www.example.com/", ""},
        {"https://www.example.com/", "https://www.example.com/", ""},
        {"HTTP://www.example.com/", "HTTP://www.example.com/", ""},
        {"HtTpS://www.example.com/", "HtTpS://www.example.com/", ""},
        {"www.example.com", "http://www.example.com",
         "start page www.example.com taken as http://www.example.com"},
        {"example.com:8080/start", "http://example.com:8080/start",
         "start page example.com:8080/start taken as http://example.com:8080/start"},
        {"localhost:8080", "http://localhost:8080",
         "start page localhost:8080 taken as http://localhost:8080"},
        {"//example.com/", "http://example.com/",
         "start page //example.com/ taken as http://example.com/"},
        {"javascript:alert(1)", "",
         "start page refused (not an http or https address): javascript:alert(1)"},
        {"file:///C:/Windows/System32/cmd.exe", "",
         "start page refused (not an http or https address): file:///C:/Windows/System32/cmd.exe"},
        {"FILE://server/share", "",
         "start page refused (not an http or https address): FILE://server/share"},
        {"C:\\Windows\\System32\\cmd.exe", "",
         "start page refused (not an http or https address): C:\\Windows\\System32\\cmd.exe"},
        {"ftp://example.com/", "",
         "start page refused (not an http or https address): ftp://example.com/"},
        {"mailto:a@example.com", "",
         "start page refused (not an http or https address): mailto:a@example.com"},
        {" javascript:http://", "",
         "start page refused (not an http or https address): javascript:http://"},
        {"http:", "", "start page refused (not an http or https address): http:"},
        {"http:///index.html", "", "start page refused (no host): http:///index.html"},
        {"https://", "", "start page refused (no host): https://"},
        {"/index.html", "", "start page refused (no host): /index.html"},
        {"\\\\server\\share", "", "start page refused (no host): \\\\server\\share"},
        {"www.example.com/a b", "",
         "start page refused (blanks or control characters): www.example.com/a b"},
        {"http://a/\x01", "", "start page refused (blanks or control characters): http://a/\x01"},
        {"http://a/\x7f", "", "start page refused (blanks or control characters): http://a/\x7f"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        InstallState state;
        InstallConfigOutcome outcome =
            Apply(state, std::string("[CONFIG]\nhomepage=") + c.homepage + "\n");
        EXPECT_EQ(outcome.kind, InstallConfigOutcome::APPLIED) << c.homepage;
        EXPECT_EQ(state.homepage, c.taken) << c.homepage;
        std::vector<std::string> notes;
        if (*c.note)
            notes.push_back(c.note);
        EXPECT_EQ(outcome.skipped, notes) << c.homepage;
    }
}

// Only an answer with one of the install sections is an install configuration; an error page, an
// empty body or junk is a failed connection, not an empty installation.
TEST(ApplyInstallConfigAnswer, FailsOnAnAnswerWithoutAnInstallSection)
{
    const std::string refused[] = {
        "",
        "\r\n\r\n",
        "<html><head><title>Welcome</title></head><body>It works!</body></html>\n",
        "key=value\n",
        "[OTHER]\nkey=value\n",
        std::string("\0\x89PNG\r\n\x1a\n\xff\xfe", 11),
        "[CONFIGURATION]\nhomepage=http://h/\n",
    };
    for (const std::string& answer : refused) {
        InstallState state;
        InstallConfigOutcome outcome = Apply(state, answer);
        EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED) << answer;
        EXPECT_EQ(InstallErrorMessage(outcome.error), "安装失败：连接更新服务器失败，请稍后再试")
            << answer;
        EXPECT_TRUE(state.files.empty() && state.links.empty()) << answer;
    }
    const char* accepted[] = {"[FILES]\n", "[config]\n", "junk\n[LINKS]\n",
                              "[FILES]\r\n[OTHER]\r\nx=1\r\n"};
    for (const char* answer : accepted) {
        InstallState state;
        EXPECT_EQ(Apply(state, answer).kind, InstallConfigOutcome::APPLIED) << answer;
        EXPECT_TRUE(state.files.empty()) << answer;
    }
}

TEST(ApplyInstallConfigAnswer, StopsAtAnErrorText)
{
    InstallState state;
    std::string answer = std::string(kAnswer) + "[config]\nerror=  服务器维护中 \n";
    InstallConfigOutcome outcome = Apply(state, answer);
    EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED);
    EXPECT_EQ(InstallErrorMessage(outcome.error), "服务器维护中");
    EXPECT_TRUE(state.files.empty());
    EXPECT_TRUE(state.links.empty());
    EXPECT_TRUE(state.closeProcesses.empty());

    EXPECT_EQ(Apply(state, std::string(kAnswer) + "[CONFIG]\nerror= \t \n").kind,
              InstallConfigOutcome::APPLIED);
    EXPECT_EQ(state.files.size(), 3u);
}

TEST(ApplyInstallConfigAnswer, ReportsAFailedRequestWhateverItsTag)
{
    InstallState state;
    InstallConfigOutcome outcome = ApplyInstallConfigAnswer(state, false, kAnswer, "", "other");
    EXPECT_EQ(outcome.kind, InstallConfigOutcome::FAILED);
    EXPECT_EQ(InstallErrorMessage(outcome.error), "安装失败：连接更新服务器失败，请稍后再试");
    EXPECT_EQ(state.phase, PHASE_STARTED);
    EXPECT_TRUE(state.files.empty());
}

TEST(ApplyInstallConfigAnswer, IgnoresReportsOfOtherRequests)
{
    InstallState state;
    EXPECT_EQ(ApplyInstallConfigAnswer(state, true, kAnswer, "http://h/", "core.7z").kind,
              InstallConfigOutcome::IGNORED);
    EXPECT_EQ(state.phase, PHASE_STARTED);
    EXPECT_TRUE(state.files.empty());
}

TEST(ApplyInstallConfigAnswer, ReplacesTheListsOfAnEarlierAnswer)
{
    InstallState state;
    Apply(state, kAnswer);
    Apply(state, "[FILES]\nonly.7z=1\n");
    ASSERT_EQ(state.files.size(), 1u);
    EXPECT_TRUE(state.closeProcesses.empty());
    EXPECT_TRUE(state.links.empty());
    EXPECT_EQ(state.homepage, "");
}

TEST(OnInstallConfigReceived, FillsTheProcessWideStateAndReportsFailures)
{
    installState = InstallState();
    InstallConfigOutcome applied =
        OnInstallConfigReceived("u", true, kAnswer, "http://h/x", "url_config");
    EXPECT_EQ(applied.kind, InstallConfigOutcome::APPLIED);
    EXPECT_EQ(installState.files.size(), 3u);

    InstallConfigOutcome failed = OnInstallConfigReceived("u", false, "", "", "url_config");
    EXPECT_EQ(failed.kind, InstallConfigOutcome::FAILED);
    EXPECT_EQ(InstallErrorMessage(failed.error), "安装失败：连接更新服务器失败，请稍后再试");
    installState = InstallState();
}

TEST(InstallState, StartsEmptyAndDerivesItsPaths)
{
    InstallState state;
    EXPECT_EQ(state.phase, PHASE_STARTED);
    EXPECT_TRUE(state.files.empty() && state.links.empty() && state.closeProcesses.empty() &&
                state.startProcesses.empty());
    EXPECT_EQ(DownloadFolder("D:\\Games\\VeloraPlay"), "D:\\Games\\VeloraPlay\\Download\\");
    EXPECT_EQ(DownloadPath("D:\\G", "core.7z"), "D:\\G\\Download\\core.7z");
    EXPECT_EQ(LobbyConfigPath("D:\\G"), "D:\\G\\Config\\Config.ini");
}

TEST(SignedAnswerLacksSha256, HoldsOnlyForASignedAnswerWithAnArchiveWithoutOne)
{
    struct Case {
        bool answerSigned;
        std::vector<std::string> sha256s; // one archive per entry
        bool lacks;
    } cases[] = {
        {false, {}, false},        {false, {"", kShaA}, false},
        {true, {}, false},         {true, {kShaA, kSha1}, false},
        {true, {kShaA, ""}, true}, {true, {""}, true},
    };
    for (const Case& c : cases) {
        InstallState state;
        state.answerSigned = c.answerSigned;
        for (const std::string& sha256 : c.sha256s) {
            FileEntry file;
            file.sha256 = sha256;
            state.files.push_back(file);
        }
        EXPECT_EQ(SignedAnswerLacksSha256(state), c.lacks)
            << c.answerSigned << " " << c.sha256s.size();
    }
}

} // namespace

TEST(IsStaleDownload, KeepsTheNamedArchivesAndTheirParts)
{
    std::vector<FileEntry> files(2);
    files[0].name = "core-0123456789abcdef.7z";
    files[1].name = "media-fedcba9876543210.7z";
    const struct {
        const char* fileName;
        bool stale;
    } cases[] = {
        {"core-0123456789abcdef.7z", false},
        {"CORE-0123456789ABCDEF.7Z", false},
        {"media-fedcba9876543210.7z.downloading", false},
        {"media-fedcba9876543210.7z.downloading.etag", false},
        {"core-1111111111111111.7z", true},
        {"core-1111111111111111.7z.downloading", true},
        {"core.7z", true},
        {"core-0123456789abcdef.7z.old", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStaleDownload(c.fileName, files), c.stale) << c.fileName;
}
