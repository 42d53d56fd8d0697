// Whole installations driven tick by tick, as the main window's timer does, against the project's
// test HTTP server (started by with_http_server.sh), with 7z archives made by 7zz before the run.
// Every case installs from its own served folder into its own install folder.
#include "install/install_sequence.h"
#include "tests/install/read_shortcut.h"

#include "base/log/log_file.h"
#include "install/file_md5.h"
#include "install/file_sha256.h"
#include "install/install_failure.h"
#include "install/install_state.h"
#include "tasks/global_callbacks.h"
#include "tasks/thread_mgr.h"
#include "tests/support/http_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

const std::string kArchives = WindowsPath(ARCHIVE_DIR);
const std::string kWork = WindowsPath(WORK_DIR);

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Archive(const std::string& name)
{
    return kArchives + "\\" + name;
}

std::string ProgramsFolder()
{
    char path[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, path, CSIDL_PROGRAMS, FALSE);
    return path;
}

// Relative paths of what each test archive holds (its tree lies beside it). a.7z also holds
// Config\Config.ini, which the installation changes afterwards.
const std::vector<std::pair<std::string, std::vector<std::string>>> kArchiveContents = {
    {"a.7z", {"readme.txt"}},
    {"b.7z", {"bin\\lobby.dat"}},
    {"c.7z", {"docs\\notes.txt", "docs\\old\\notes.txt"}},
};

// From the first 80 on: the extraction rises entry by entry to 100 and shows every archive's end.
void ExpectExtractionProgress(const std::vector<int>& progress, const std::vector<int>& archiveEnds)
{
    auto start = std::find(progress.begin(), progress.end(), 80);
    std::vector<int> extracting(start, progress.end());
    std::string shown;
    for (int percent : progress)
        shown += std::to_string(percent) + " ";
    EXPECT_TRUE(std::is_sorted(extracting.begin(), extracting.end())) << shown;
    EXPECT_TRUE(
        std::includes(extracting.begin(), extracting.end(), archiveEnds.begin(), archiveEnds.end()))
        << shown;
    ASSERT_FALSE(extracting.empty());
    EXPECT_EQ(extracting.front(), 80);
    EXPECT_EQ(extracting.back(), 100);
}

class RecordingScreens : public IInstallScreens {
public:
    // Repeated values (the download wait shows its value every tick) are kept once.
    void SetInstallProgress(int percent) override
    {
        if (progress.empty() || progress.back() != percent)
            progress.push_back(percent);
    }
    void SetInstallStatus(const std::string& text) override
    {
        if (statuses.empty() || statuses.back() != text)
            statuses.push_back(text);
    }
    void QuitWithMessage(const std::string& message, InstallerExitCode code) override
    {
        quits.push_back(message);
        codes.push_back(code);
    }
    // Answers with retryAnswers in turn (Cancel once they are spent), after calling beforeAnswer.
    void OfferRetry(const std::string& message, std::function<void(bool)> answer) override
    {
        retryOffers.push_back(message);
        if (beforeAnswer)
            beforeAnswer();
        size_t asked = retryOffers.size();
        answer(asked <= retryAnswers.size() && retryAnswers[asked - 1]);
    }
    // No case runs a lobby.
    void AskToCloseLobby(std::function<void(bool)> answer) override { answer(false); }
    void ShowFinalScreen() override { ++finalScreens; }

    std::vector<int> progress;
    std::vector<std::string> statuses;
    std::vector<std::string> quits;
    std::vector<InstallerExitCode> codes;
    std::vector<std::string> retryOffers;
    std::vector<bool> retryAnswers;
    std::function<void()> beforeAnswer;
    int finalScreens = 0;
};

std::string ProfileString(const std::string& path, const char* section, const char* key)
{
    char text[256] = "";
    GetPrivateProfileStringA(section, key, "(none)", text, sizeof text, path.c_str());
    return text;
}

class InstallSequence : public testing::Test {
protected:
    void SetUp() override
    {
        installState = InstallState();
        caseName = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = kWork + "\\" + caseName;
        CreateDirectoryA(ServedPath(caseName).c_str(), nullptr);
        WorkerTaskThread::StartWorkerTasks();
    }
    void TearDown() override
    {
        WorkerTaskThread::StopWorkerTasks();
        // The remover is a copy of this test program, tens of MiB in every case's folder.
        if (!HasFailure())
            DeleteFileA((folder + "\\uninstall.exe").c_str());
    }

    // Puts an archive of the test set on the server under name.
    void Serve(const std::string& archive, const std::string& name)
    {
        ASSERT_TRUE(CopyFileA(Archive(archive).c_str(), Served(name).c_str(), FALSE)) << archive;
    }
    std::string Served(const std::string& name) { return ServedPath(caseName + "/" + name); }

    // The install configuration the server answers with; sha256s, if any, is [FILES_SHA256].
    void ServeConfig(const std::string& files, const std::string& links = std::string(),
                     const std::string& sha256s = std::string())
    {
        std::string hashes = sha256s.empty() ? std::string() : "[FILES_SHA256]\r\n" + sha256s;
        WriteFile(Served("install.ini"),
                  "[CONFIG]\r\n[FILES]\r\n" + files + hashes + "[LINKS]\r\n" + links);
    }
    static std::string FileLine(const std::string& archive)
    {
        return archive + "=" + FileMd5Hex(Archive(archive)) + "\r\n";
    }

    // Runs the installation to its end with the configured address of this case and the lines
    // moreApp in the embedded configuration's [App]; with stopWhen, only until that holds (the
    // installation is then dropped where it stands). False when neither came in time.
    bool Install(const std::string& sourceId = "1001", const std::string& moreApp = "",
                 const std::function<bool()>& stopWhen = nullptr)
    {
        InstallInputs inputs = Inputs(sourceId, moreApp);
        ContinuationRecord record;
        bool ended = TickUntil([&] {
            inStep = true;
            Handle_InstallProcess(record, inputs);
            inStep = false;
            return record.resumePoint == ContinuationRecord::kFinished || (stopWhen && stopWhen());
        });
        if (record.resumePoint != ContinuationRecord::kFinished)
            return ended;
        Handle_InstallProcess(record, inputs);
        EXPECT_EQ(record.data, nullptr);
        return ended;
    }

    InstallInputs Inputs(const std::string& sourceId = "1001", const std::string& moreApp = "")
    {
        std::string text = "[App]\nurl_config=" + TestServerUrl() + "/" + servedThrough + caseName +
                           "/install.ini?t={{TIMESTAMP}}\n" + moreApp;
        ParseIni(config, text.data(), text.size(), "");
        lookup = TaggedConfig{&config, "web", sourceId};
        return InstallInputs{folder, &lookup, &screens, RunningLobbyPolicy::ASK_USER, retryBaseMs};
    }

    // Runs the installation to its end as the window does: a step at every 50-ms tick (the
    // finished transfers delivered after it) and one whenever the step message arrives in
    // between. Gives the number of ticks it took; -1 when it did not end in time.
    int TicksToInstall()
    {
        HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        InstallInputs inputs = Inputs();
        inputs.stepWindow = window;
        ContinuationRecord record;
        int ticks = 0;
        DWORD start = GetTickCount();
        while (record.resumePoint != ContinuationRecord::kFinished) {
            if (GetTickCount() - start > 30000)
                break;
            MSG message;
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE) == WAIT_TIMEOUT) {
                ++ticks;
                Handle_InstallProcess(record, inputs);
                TickCallbacks->Invoke(0.0, 0.0);
            }
            while (
                PeekMessageA(&message, window, kInstallStepMessage, kInstallStepMessage, PM_REMOVE))
                Handle_InstallProcess(record, inputs);
        }
        Handle_InstallProcess(record, inputs);
        DestroyWindow(window);
        return record.resumePoint == ContinuationRecord::kFinished ? ticks : -1;
    }

    // How often the server was asked for name of this case, with or without a query.
    int Requests(const std::string& name)
    {
        std::string asked = "GET /" + caseName + "/" + name;
        int count = 0;
        for (const std::string& request : ServerRequests())
            count += request == asked || request.rfind(asked + "?", 0) == 0;
        return count;
    }

    void ExpectExtracted(const std::string& archive)
    {
        EXPECT_EQ(ReadBytes(folder + "\\Download\\" + archive), ReadBytes(Archive(archive)));
        std::string tree = kArchives + "\\trees\\" + archive.substr(0, archive.find('.'));
        for (const auto& contents : kArchiveContents) {
            if (contents.first != archive)
                continue;
            for (const std::string& file : contents.second) {
                ASSERT_TRUE(Exists(folder + "\\" + file)) << file;
                EXPECT_EQ(ReadBytes(folder + "\\" + file), ReadBytes(tree + "\\" + file)) << file;
            }
        }
    }

    std::string caseName;
    std::string folder;
    IniFile config;
    TaggedConfig lookup;
    RecordingScreens screens;
    uint32_t retryBaseMs = 10; // the retries of the cases follow each other quickly
    std::string servedThrough; // a test route of the server before the case's folder
    bool inStep = false;       // Install is in a step of the installation, not handing reports
};

TEST_F(InstallSequence, ThreeArchivesAreDownloadedExtractedLinkedAndTagged)
{
    for (const char* archive : {"a.7z", "b.7z", "c.7z"})
        Serve(archive, archive);
    std::string relativeLink = ProgramsFolder() + "\\Velora Lobby.lnk";
    std::string absoluteLink = ProgramsFolder() + "\\Velora Notepad.lnk";
    DeleteFileA(relativeLink.c_str());
    DeleteFileA(absoluteLink.c_str());
    ServeConfig(FileLine("a.7z") + FileLine("b.7z") + FileLine("c.7z"),
                "lobby=2,Velora Lobby,bin\\lobby.exe\r\nnotepad=2,Velora Notepad,"
                "C:\\windows\\notepad.exe\r\n");

    ASSERT_TRUE(Install());
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);

    // The bytes and speed while downloading, then the name of each archive extracted after the
    // downloads ended, in the answer's order: those verified before were extracted meanwhile.
    std::vector<std::string>& statuses = screens.statuses;
    auto firstName = std::find_if(statuses.begin(), statuses.end(), [](const std::string& text) {
        return text.rfind("正在解压 ", 0) == 0;
    });
    // (Small archives may all arrive between two ticks, before any download status is shown.)
    const std::vector<std::string> names = {"正在解压 a.7z", "正在解压 b.7z", "正在解压 c.7z"};
    const size_t extractedBefore = names.size() - (statuses.end() - firstName);
    ASSERT_LT(extractedBefore, names.size());
    EXPECT_EQ(std::vector<std::string>(firstName, statuses.end()),
              std::vector<std::string>(names.begin() + extractedBefore, names.end()));
    for (auto status = statuses.begin(); status != firstName; ++status) {
        const std::string speedUnit = status->substr(std::max<size_t>(status->size(), 4) - 4);
        EXPECT_NE(status->find(" MB，"), std::string::npos) << *status;
        EXPECT_TRUE(speedUnit == "MB/s" || speedUnit == "KB/s") << *status;
    }

    // 3, 5, then rising with the bytes downloaded, 80, and 80 + 6 per extraction, with the
    // entries' shares in between (from the end of those extracted meanwhile).
    std::vector<int>& progress = screens.progress;
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 2), (std::vector<int>{3, 5}));
    std::vector<int> ends = {80};
    for (size_t archive = std::max<size_t>(extractedBefore, 1); archive <= names.size(); ++archive)
        ends.push_back(80 + 6 * static_cast<int>(archive));
    ends.push_back(100);
    ExpectExtractionProgress(progress, ends);
    std::vector<int> downloading(progress.begin() + 2,
                                 std::find(progress.begin(), progress.end(), 80));
    EXPECT_TRUE(std::is_sorted(downloading.begin(), downloading.end()));
    for (int percent : downloading)
        EXPECT_TRUE(percent > 5 && percent < 80) << percent;

    for (const char* archive : {"a.7z", "b.7z", "c.7z"}) {
        ExpectExtracted(archive);
        EXPECT_EQ(Requests(archive), 1) << archive;
    }

    std::string lobbyConfig = folder + "\\Config\\Config.ini";
    EXPECT_EQ(ProfileString(lobbyConfig, "UserData", "InstallSourceType"), "web");
    EXPECT_EQ(ProfileString(lobbyConfig, "UserData", "InstallSourceID"), "1001");
    EXPECT_EQ(ProfileString(lobbyConfig, "UserData", "Nickname"), "player");

    LinkContent relative = ReadShortcut(relativeLink);
    EXPECT_EQ(relative.target, folder + "\\bin\\lobby.exe");
    EXPECT_EQ(relative.workingFolder, folder);
    // An absolute target is taken as written, with no working folder.
    ASSERT_TRUE(Exists(absoluteLink));
    LinkContent absolute = ReadShortcut(absoluteLink);
    EXPECT_EQ(absolute.target, "C:\\windows\\notepad.exe");
    EXPECT_EQ(absolute.workingFolder, "");
}

TEST_F(InstallSequence, BarNeverStepsBackWhileAnArchiveIsExtractedOverSeveralTicks)
{
    Serve("many.7z", "many.7z");
    Serve("a.7z", "a.7z");
    ServeConfig(FileLine("many.7z") + FileLine("a.7z"));

    ASSERT_TRUE(Install());
    EXPECT_TRUE(screens.quits.empty());
    ExpectExtractionProgress(screens.progress, {80, 90, 100});
    // The entries' shares show between the archives' ends.
    EXPECT_GT(std::count_if(screens.progress.begin(), screens.progress.end(),
                            [](int percent) { return percent % 10 != 0; }),
              0);
}

TEST_F(InstallSequence, ArchivesPresentWithTheRightChecksumAreNotDownloadedAgain)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Download").c_str(), nullptr);
    for (const char* archive : {"a.7z", "b.7z", "c.7z"}) {
        Serve(archive, archive);
        CopyFileA(Archive(archive).c_str(), (folder + "\\Download\\" + archive).c_str(), FALSE);
    }
    ServeConfig(FileLine("a.7z") + FileLine("b.7z") + FileLine("c.7z"));

    ASSERT_TRUE(Install());
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(std::vector<int>(screens.progress.begin(), screens.progress.begin() + 3),
              (std::vector<int>{3, 5, 80}));
    ExpectExtractionProgress(screens.progress, {80, 86, 92, 98, 100});
    for (const char* archive : {"a.7z", "b.7z", "c.7z"}) {
        ExpectExtracted(archive);
        EXPECT_EQ(Requests(archive), 0) << archive;
    }
}

// An archive takes no tick of its own: each extraction is taken up the moment it ends, so that
// an installation of many small archives is not paced by the frame timer.
TEST_F(InstallSequence, ManySmallArchivesAreExtractedWithoutATickEach)
{
    const int count = 16;
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Download").c_str(), nullptr);
    std::string files;
    for (int i = 0; i < count; ++i) {
        std::string name = "c" + std::to_string(i) + ".7z";
        CopyFileA(Archive("c.7z").c_str(), (folder + "\\Download\\" + name).c_str(), FALSE);
        files += name + "=" + FileMd5Hex(Archive("c.7z")) + "\r\n";
    }
    ServeConfig(files);

    int ticks = TicksToInstall();
    ASSERT_NE(ticks, -1);
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_LT(ticks, count);
    for (const char* file : {"docs\\notes.txt", "docs\\old\\notes.txt"})
        EXPECT_EQ(ReadBytes(folder + "\\" + file), ReadBytes(kArchives + "\\trees\\c\\" + file));
}

// An archive is extracted as soon as it is verified, while others still download, and in the
// answer's order: c.7z, downloaded, waits for b.7z before it, which stalls on the way.
TEST_F(InstallSequence, VerifiedArchivesAreExtractedInTheAnswersOrderWhileOthersDownload)
{
    for (const char* archive : {"a.7z", "b.7z", "c.7z"})
        Serve(archive, archive);
    ServeConfig(FileLine("a.7z") + FileLine("b.7z") + FileLine("c.7z"));
    servedThrough = "_test/pause/100000/"; // b.7z holds 300 KB; a.7z and c.7z far less
    int stepsSinceCArrived = 0;
    ASSERT_TRUE(Install("1001", "",
                        [&] {
                            stepsSinceCArrived += Exists(folder + "\\Download\\c.7z");
                            return Exists(folder + "\\readme.txt") && stepsSinceCArrived > 20;
                        }))
        << "downloaded: a " << Exists(folder + "\\Download\\a.7z") << ", c "
        << Exists(folder + "\\Download\\c.7z") << "; progress "
        << testing::PrintToString(screens.progress) << "; quits " << screens.quits.size();
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_FALSE(Exists(folder + "\\Download\\b.7z"));
    EXPECT_FALSE(Exists(folder + "\\docs\\notes.txt"));
    EXPECT_EQ(ReadBytes(folder + "\\readme.txt"), ReadBytes(kArchives + "\\trees\\a\\readme.txt"));
}

// A new release names its archives anew: once an installation is complete the download folder no
// longer holds the archives that an earlier run downloaded and recorded, nor their parts. All else
// there stays (the folder may be the player's own "Download"): archives the installer did not
// download, other files and folders.
TEST_F(InstallSequence, ArchivesOfEarlierReleasesLeaveTheDownloadFolder)
{
    const std::string download = folder + "\\Download\\";
    const char* const theirs[] = {"photo.jpg", "notes.txt", "c-0000000000000000.7z",
                                  "c.7z.downloading"};
    for (const char* name : theirs) {
        std::string path = download + name;
        DeleteFileA(path.c_str());
    }
    DeleteFileA((folder + "\\uninstall.manifest").c_str());
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA(download.c_str(), nullptr);
    CreateDirectoryA((download + "kept folder").c_str(), nullptr);
    for (const char* name : theirs)
        WriteFile(download + name, std::string("the player's ") + name);
    Serve("b.7z", "b-1111111111111111.7z");
    ServeConfig("b-1111111111111111.7z=" + FileMd5Hex(Archive("b.7z")) + "\r\n");
    ASSERT_TRUE(Install());
    ASSERT_EQ(screens.finalScreens, 1);
    WriteFile(download + "b-1111111111111111.7z.downloading", "a part of the recorded archive");

    installState = InstallState();
    Serve("a.7z", "a.7z");
    ServeConfig(FileLine("a.7z"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.finalScreens, 2);
    EXPECT_TRUE(Exists(download + "a.7z"));
    EXPECT_TRUE(Exists(download + "kept folder"));
    for (const char* earlier : {"b-1111111111111111.7z", "b-1111111111111111.7z.downloading"})
        EXPECT_FALSE(Exists(download + earlier)) << earlier;
    for (const char* name : theirs)
        EXPECT_EQ(ReadBytes(download + name), std::string("the player's ") + name) << name;
}

TEST_F(InstallSequence, ChecksumThatNeverMatchesFailsAfterSixAttempts)
{
    Serve("a.7z", "a.7z");
    std::string md5 = FileMd5Hex(Archive("a.7z"));
    std::transform(md5.begin(), md5.end(), md5.begin(), ::toupper);
    ServeConfig("a.7z=" + md5 + "\r\n");

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers, std::vector<std::string>{"安装失败：无法下载更新文件：a.7z"});
    EXPECT_EQ(screens.quits, std::vector<std::string>{""});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_DOWNLOAD_FAILED});
    EXPECT_EQ(Requests("a.7z"), 6);
    EXPECT_EQ(screens.finalScreens, 0);
    EXPECT_FALSE(Exists(folder + "\\readme.txt"));
    // The last download, which did not match, is not kept for a later run.
    EXPECT_FALSE(Exists(folder + "\\Download\\a.7z"));
}

// What an archive forged to the listed MD5 presents: on disk and from the server, the MD5 is
// right and the SHA-256 is not.
TEST_F(InstallSequence, WrongSha256FailsAfterSixAttemptsThoughTheMd5Matches)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Download").c_str(), nullptr);
    CopyFileA(Archive("a.7z").c_str(), (folder + "\\Download\\a.7z").c_str(), FALSE);
    Serve("a.7z", "a.7z");
    ServeConfig(FileLine("a.7z"), "", "a.7z=" + FileSha256Hex(Archive("b.7z")) + "\r\n");

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers, std::vector<std::string>{"安装失败：无法下载更新文件：a.7z"});
    EXPECT_EQ(screens.quits, std::vector<std::string>{""});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_DOWNLOAD_FAILED});
    EXPECT_EQ(Requests("a.7z"), 6);
    EXPECT_EQ(screens.finalScreens, 0);
    EXPECT_FALSE(Exists(folder + "\\readme.txt"));
}

// An archive that fails for a fault of the server is asked for again only after a wait, which
// doubles with each failure, and on a later frame tick: the requests arrive at least that far
// apart.
TEST_F(InstallSequence, RetriesWaitTwiceAsLongAfterEachFailure)
{
    ServeConfig(FileLine("a.7z"));
    WriteFile(Served("a.7z.status"), "500\n");
    retryBaseMs = 500;
    std::vector<DWORD> asked; // when each request for a.7z was first seen
    ASSERT_TRUE(Install("1001", "", [&] {
        for (int seen = Requests("a.7z"); static_cast<int>(asked.size()) < seen;)
            asked.push_back(GetTickCount());
        return asked.size() >= 3;
    }));
    // The frame ticks come every 10 ms, so a request is seen at most that late.
    EXPECT_GE(asked[1] - asked[0], retryBaseMs - 20);
    EXPECT_GE(asked[2] - asked[1], 2 * retryBaseMs - 20);
}

// An archive the server does not have is asked for again at once, every time: the six attempts
// end within a second where the waits would have taken a minute.
TEST_F(InstallSequence, AnArchiveTheServerLacksFailsWithoutWaiting)
{
    ServeConfig(FileLine("a.7z")); // listed, but not on the server
    retryBaseMs = 2000;
    DWORD started = GetTickCount();
    ASSERT_TRUE(Install());
    EXPECT_LT(GetTickCount() - started, retryBaseMs);
    EXPECT_EQ(Requests("a.7z"), 6);
    EXPECT_EQ(screens.retryOffers, std::vector<std::string>{"安装失败：无法下载更新文件：a.7z"});
}

// A server that is busy and names its time, by seconds or by date, is given that time before the
// next attempt, however short the back-off would be.
TEST_F(InstallSequence, ABusyServerIsGivenTheTimeItsRetryAfterAsks)
{
    const struct {
        const char* archive;
        const char* answer;
    } rows[] = {
        {"seconds.7z", "503\nRetry-After: 1\n"},
        {"many.7z", "429\nRetry-After: 1\n"},
        {"date.7z", "503\nDate: Wed, 21 Oct 2015 07:28:00 GMT\n"
                    "Retry-After: Wed, 21 Oct 2015 07:28:01 GMT\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        installState = InstallState();
        ServeConfig(std::string(row.archive) + "=" + std::string(32, '0') + "\r\n");
        WriteFile(Served(std::string(row.archive) + ".status"), row.answer);
        std::vector<DWORD> asked;
        ASSERT_TRUE(Install("1001", "", [&] {
            for (int seen = Requests(row.archive); static_cast<int>(asked.size()) < seen;)
                asked.push_back(GetTickCount());
            return asked.size() >= 3;
        }));
        EXPECT_GE(asked[1] - asked[0], 1000u - 20);
        EXPECT_GE(asked[2] - asked[1], 1000u - 20);
    }
}

// Every attempt at an archive is logged with its outcome, and a mismatch with the checksums the
// answer listed and those the download has.
TEST_F(InstallSequence, EachAttemptAndEachMismatchIsLogged)
{
    std::string log = folder + ".log";
    ASSERT_TRUE(LogFile::Open(log));
    Serve("a.7z", "a.7z");
    std::string wrongSha256 = FileSha256Hex(Archive("b.7z"));
    ServeConfig(FileLine("a.7z"), "", "a.7z=" + wrongSha256 + "\r\n");

    ASSERT_TRUE(Install());
    LogFile::Close();
    std::string text = ReadBytes(log);
    std::string address = TestServerUrl() + "/" + caseName + "/a.7z";
    for (int attempt = 1; attempt <= 6; ++attempt) {
        std::string line = "archive a.7z " + address + " attempt " + std::to_string(attempt) +
                           ": HTTP 200, HRESULT 0x00000000, " +
                           std::to_string(ReadBytes(Archive("a.7z")).size()) +
                           " bytes, resumed from 0, ";
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    std::string mismatch = "archive a.7z does not match: MD5 expected " +
                           FileMd5Hex(Archive("a.7z")) + ", got " + FileMd5Hex(Archive("a.7z")) +
                           ", SHA-256 expected " + wrongSha256 + ", got " +
                           FileSha256Hex(Archive("a.7z"));
    EXPECT_NE(text.find(mismatch), std::string::npos) << text;
}

// Replaces the served b.7z by the good archive once the first (bad) download has been reported,
// before the install sequence hears of it.
std::string goodArchive, servedArchive;
void RepairServedArchive(const URLToFileReport& report)
{
    if (report.tag == "b.7z")
        CopyFileA(goodArchive.c_str(), servedArchive.c_str(), FALSE);
}

TEST_F(InstallSequence, RetryAfterABadDownloadFetchesTheArchiveAgain)
{
    WriteFile(Served("b.7z"), "damaged in transit");
    goodArchive = Archive("b.7z");
    servedArchive = Served("b.7z");
    auto repair = URLToFileFinishedList::DelegateType::FromFunction(&RepairServedArchive);
    URLToFileFinished->Add(repair);
    ServeConfig(FileLine("b.7z"));

    ASSERT_TRUE(Install());
    URLToFileFinished->Remove(repair);
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_EQ(Requests("b.7z"), 2);
    ExpectExtracted("b.7z");
}

// Puts the good archive in place of the downloaded b.7z, and on the server, before the install
// sequence hears of the download.
void ReplaceDownloadedArchive(const URLToFileReport& report)
{
    if (report.tag != "b.7z")
        return;
    CopyFileA(goodArchive.c_str(), report.reportPath.c_str(), FALSE);
    CopyFileA(goodArchive.c_str(), servedArchive.c_str(), FALSE);
}

// The download is judged by the bytes that arrived, not by what its file holds afterwards.
TEST_F(InstallSequence, DownloadIsCheckedByTheDigestsOfTheBytesThatArrived)
{
    WriteFile(Served("b.7z"), "damaged in transit");
    goodArchive = Archive("b.7z");
    servedArchive = Served("b.7z");
    auto replace = URLToFileFinishedList::DelegateType::FromFunction(&ReplaceDownloadedArchive);
    URLToFileFinished->Add(replace);
    ServeConfig(FileLine("b.7z"));

    ASSERT_TRUE(Install());
    URLToFileFinished->Remove(replace);
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(Requests("b.7z"), 2);
    ExpectExtracted("b.7z");
}

TEST_F(InstallSequence, ArchiveThatCannotBeExtractedFailsWithItsNameAndCode)
{
    Serve("a.7z", "a.7z");
    Serve("broken.7z", "broken.7z");
    ServeConfig(FileLine("a.7z") + FileLine("broken.7z"));

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.quits, std::vector<std::string>{"安装失败：无法解压文件 broken.7z，错误17"});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_EXTRACTION_FAILED});
    EXPECT_TRUE(screens.retryOffers.empty());
    EXPECT_EQ(screens.progress.back(), 90);
    EXPECT_EQ(screens.finalScreens, 0);
    ExpectExtracted("a.7z");
    // The refused archive is not kept for the next run to take as downloaded; a.7z is.
    EXPECT_EQ(GetFileAttributesA((folder + "\\Download\\broken.7z").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((folder + "\\Download\\a.7z").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstallSequence, ArchiveOverTheConfiguredCeilingFailsBeforeWritingAnything)
{
    Serve("a.7z", "a.7z");
    Serve("declared.7z", "declared.7z");
    ServeConfig(FileLine("a.7z") + FileLine("declared.7z"));

    ASSERT_TRUE(Install("1001", "max_archive_mb = 1\n"));
    EXPECT_EQ(screens.quits,
              std::vector<std::string>{"安装失败：无法解压文件 declared.7z，错误21"});
    EXPECT_EQ(screens.finalScreens, 0);
    // Both archives hold the same names: a.7z's files are still whole.
    ExpectExtracted("a.7z");
}

TEST_F(InstallSequence, EmptyFilesListGoesStraightToTheShortcutsAndTheFinalScreen)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Config").c_str(), nullptr);
    std::string link = ProgramsFolder() + "\\Velora Empty.lnk";
    DeleteFileA(link.c_str());
    ServeConfig("", "lobby=2,Velora Empty,lobby.exe\r\n");

    ASSERT_TRUE(Install(""));
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.progress, (std::vector<int>{3, 5, 80, 100}));
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_EQ(ReadShortcut(link).target, folder + "\\lobby.exe");
    std::string lobbyConfig = folder + "\\Config\\Config.ini";
    EXPECT_EQ(ProfileString(lobbyConfig, "UserData", "InstallSourceType"), "web");
    EXPECT_EQ(ProfileString(lobbyConfig, "UserData", "InstallSourceID"), "");
}

TEST_F(InstallSequence, ShortcutIntoAnUnknownSpecialFolderIsSkipped)
{
    // Without a special folder the name alone would be taken from the current drive's root.
    char rooted[MAX_PATH] = "";
    GetFullPathNameA("\\Velora Nowhere.lnk", sizeof rooted, rooted, nullptr);
    DeleteFileA(rooted);
    std::string link = ProgramsFolder() + "\\Velora Known.lnk";
    DeleteFileA(link.c_str());
    ServeConfig("", "a=9999,Velora Nowhere,lobby.exe\r\nb=2,Velora Known,lobby.exe\r\n");

    ASSERT_TRUE(Install());
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_FALSE(Exists(rooted)) << rooted;
    DeleteFileA(rooted);
    EXPECT_EQ(ReadShortcut(link).target, folder + "\\lobby.exe");
}

TEST_F(InstallSequence, PageWithoutAnInstallSectionFailsLikeNoConnection)
{
    WriteFile(Served("install.ini"), "<html><body><h1>It works!</h1></body></html>\n");

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers,
              std::vector<std::string>{"安装失败：连接更新服务器失败，请稍后再试"});
    EXPECT_EQ(screens.quits, std::vector<std::string>{""});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_CONFIG_FAILED});
    EXPECT_EQ(screens.finalScreens, 0);
    EXPECT_FALSE(Exists(folder + "\\Config\\Config.ini"));
}

TEST_F(InstallSequence, InstallFolderThatCannotBeCreatedFailsBeforeAnyRequest)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFile(folder + "\\blocker", "a file where a folder should be");
    folder += "\\blocker\\game";
    ServeConfig("");

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.quits, std::vector<std::string>{"安装失败：无法创建安装目录"});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_FOLDER_FAILED});
    EXPECT_TRUE(screens.progress.empty());
    EXPECT_EQ(Requests("install.ini"), 0);
    EXPECT_EQ(screens.finalScreens, 0);
}

TEST_F(InstallSequence, FailedConfigurationRequestEndsTheInstallation)
{
    // Nothing is served as install.ini: the server answers 404.
    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers,
              std::vector<std::string>{"安装失败：连接更新服务器失败，请稍后再试"});
    EXPECT_EQ(screens.quits, std::vector<std::string>{""});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_CONFIG_FAILED});
    EXPECT_EQ(screens.progress, std::vector<int>{3});
    EXPECT_EQ(screens.finalScreens, 0);
}

// The server's own refusal ends the installation with its text, even a text that reads like a
// failed connection: only a failed connection is offered to be tried again.
TEST_F(InstallSequence, ServerRefusalIsShownAndNeverOfferedForRetryWhateverItsText)
{
    // Served in UTF-8, as every answer is.
    WriteFile(Served("install.ini"),
              u8"[CONFIG]\r\nerror=安装失败：连接更新服务器失败，请稍后再试\r\n");

    ASSERT_TRUE(Install());
    EXPECT_TRUE(screens.retryOffers.empty());
    EXPECT_EQ(screens.quits, std::vector<std::string>{"安装失败：连接更新服务器失败，请稍后再试"});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_CONFIG_FAILED});
}

// The questions come at the installation's own step, never while the reports of finished requests
// are handed round: the other listeners would run inside the box's loop, or be kept waiting.
TEST_F(InstallSequence, RetryQuestionsAreAskedAtTheStepNotWhileReportsAreHandedRound)
{
    std::vector<bool> askedInStep;
    screens.beforeAnswer = [&] { askedInStep.push_back(inStep); };
    // No answer (404), then an archive that never matches.
    ASSERT_TRUE(Install());
    WriteFile(Served("b.7z"), "damaged on the server");
    ServeConfig(FileLine("b.7z"));
    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers.size(), 2u);
    EXPECT_EQ(askedInStep, (std::vector<bool>{true, true}));
}

TEST_F(InstallSequence, RetryAfterAFailedConfigurationRequestAsksAgainAndInstalls)
{
    Serve("a.7z", "a.7z");
    // The first request finds nothing (404); the answer is there when Retry is chosen.
    screens.retryAnswers = {true};
    screens.beforeAnswer = [this] { ServeConfig(FileLine("a.7z")); };

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers.size(), 1u);
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_EQ(Requests("install.ini"), 2);
    ExpectExtracted("a.7z");
}

TEST_F(InstallSequence, RetryAfterTheDownloadsGaveUpFetchesTheArchiveAgain)
{
    WriteFile(Served("b.7z"), "damaged on the server");
    ServeConfig(FileLine("b.7z"));
    screens.retryAnswers = {true};
    screens.beforeAnswer = [this] { Serve("b.7z", "b.7z"); };

    ASSERT_TRUE(Install());
    EXPECT_EQ(screens.retryOffers, std::vector<std::string>{"安装失败：无法下载更新文件：b.7z"});
    EXPECT_TRUE(screens.quits.empty());
    EXPECT_EQ(screens.finalScreens, 1);
    EXPECT_EQ(Requests("b.7z"), 7);
    ExpectExtracted("b.7z");
}

// The answer make_signed_answers.py signed for a.7z, and the keys it wrote.
std::string SignedAnswer()
{
    return ReadBytes(kArchives + "\\signed\\install.ini");
}
std::string PublicKeyLine(const char* file)
{
    return std::string("public_key=") + ReadBytes(kArchives + "\\signed\\" + file) + "\n";
}

TEST_F(InstallSequence, SignedAnswerIsInstalledWithOrWithoutTheInstallersKey)
{
    Serve("a.7z", "a.7z");
    WriteFile(Served("install.ini"), SignedAnswer());
    struct Case {
        std::string moreApp;
        bool answerSigned;
    } cases[] = {{PublicKeyLine("public_key.txt"), true}, {"", false}};
    for (const Case& c : cases) {
        screens = RecordingScreens();
        ASSERT_TRUE(Install("1001", c.moreApp)) << c.moreApp;
        EXPECT_TRUE(screens.quits.empty()) << c.moreApp;
        EXPECT_EQ(screens.finalScreens, 1) << c.moreApp;
        EXPECT_EQ(installState.answerSigned, c.answerSigned) << c.moreApp;
        ExpectExtracted("a.7z");
    }
}

TEST_F(InstallSequence, SignedAnswerWithoutASha256IsRefusedBeforeAnyDownload)
{
    for (const char* archive : {"a.7z", "b.7z"})
        Serve(archive, archive);
    WriteFile(Served("install.ini"), ReadBytes(kArchives + "\\signed\\without_sha256.ini"));

    ASSERT_TRUE(Install("1001", PublicKeyLine("public_key.txt")));
    EXPECT_TRUE(installState.answerSigned);
    EXPECT_EQ(screens.quits,
              std::vector<std::string>{"安装失败：服务器回应未通过校验，请稍后再试"});
    EXPECT_EQ(screens.codes, std::vector<InstallerExitCode>{EXIT_CONFIG_FAILED});
    EXPECT_TRUE(screens.retryOffers.empty());
    EXPECT_EQ(screens.finalScreens, 0);
    EXPECT_EQ(Requests("a.7z") + Requests("b.7z"), 0);
    EXPECT_FALSE(Exists(folder + "\\readme.txt"));
}

TEST_F(InstallSequence, AnswerNotSignedWithTheInstallersKeyIsRefusedBeforeAnyDownload)
{
    Serve("a.7z", "a.7z");
    std::string answer = SignedAnswer();
    std::string signedPart = answer.substr(0, answer.find(";signature="));
    std::string altered = answer;
    altered.replace(altered.find("[LINKS]"), 7, "[links]");
    struct Case {
        const char* what;
        std::string answer, moreApp;
    } cases[] = {
        {"unsigned", signedPart, PublicKeyLine("public_key.txt")},
        {"altered", altered, PublicKeyLine("public_key.txt")},
        {"other key", answer, PublicKeyLine("other_public_key.txt")},
        {"signature line twice", answer + answer, PublicKeyLine("public_key.txt")},
    };
    for (const Case& c : cases) {
        screens = RecordingScreens();
        WriteFile(Served("install.ini"), c.answer);
        ASSERT_TRUE(Install("1001", c.moreApp)) << c.what;
        EXPECT_EQ(screens.quits,
                  std::vector<std::string>{"安装失败：服务器回应未通过校验，请稍后再试"})
            << c.what;
        EXPECT_EQ(screens.finalScreens, 0) << c.what;
        EXPECT_FALSE(installState.answerSigned) << c.what;
    }
    EXPECT_EQ(Requests("install.ini"), 4);
    EXPECT_EQ(Requests("a.7z"), 0);
    EXPECT_FALSE(Exists(folder + "\\readme.txt"));
}

} // namespace
