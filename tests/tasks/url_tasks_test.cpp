// The worker pool and the download tasks against the project's test HTTP server, which
// with_http_server.sh starts for this program (TEST_HTTP_PORT, TEST_HTTP_ROOT).
#include "base/hash/md5_hasher.h"
#include "base/hash/sha256_hasher.h"
#include "tasks/global_callbacks.h"
#include "tasks/thread_mgr.h"
#include "tasks/url_tasks.h"

#include "tasks/file_sink_win.h"
#include "tasks/url_download_callbacker.h"

#include "tests/support/http_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace WorkerTaskThread;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

// A fresh scratch folder with a trailing backslash.
std::string ScratchFolder(const std::string& name)
{
    std::string folder = TempFolder() + "url_tasks_test\\" + name + "\\";
    std::string command = "cmd /c rmdir /s /q \"" + folder + "\" 2>nul";
    system(command.c_str());
    return folder;
}

struct Report {
    std::string url, path, content, finalUrl, tag;
    bool ok = false;
    bool file = false;
    DWORD thread = 0;
    URLToFileReport status; // of a file task
};

// Listens to the report lists the way the install sequence does.
struct Listener {
    std::vector<Report> reports;
    std::vector<std::string> briefs;
    std::vector<TransferProgress> progress;

    void OnFile(const URLToFileReport& r)
    {
        reports.push_back(
            {r.url, r.reportPath, "", r.finalUrl, r.tag, r.ok, true, GetCurrentThreadId(), r});
    }
    void OnFileBrief(const std::string& path, const std::string& finalUrl, const std::string& tag)
    {
        briefs.push_back(path + "|" + finalUrl + "|" + tag);
    }
    void OnString(const std::string& url, bool ok, const std::string& content,
                  const std::string& finalUrl, const std::string& tag)
    {
        reports.push_back({url, "", content, finalUrl, tag, ok, false, GetCurrentThreadId(), {}});
    }
    void OnProgress(const TransferProgress& report) { progress.push_back(report); }
    void Listen()
    {
        URLToFileProgress->Add(
            URLToFileProgressList::DelegateType::FromMethod<Listener, &Listener::OnProgress>(this));
        URLToFileFinished->Add(
            URLToFileFinishedList::DelegateType::FromMethod<Listener, &Listener::OnFile>(this));
        URLToFileFinishedBrief->Add(
            URLToFileFinishedBriefList::DelegateType::FromMethod<Listener, &Listener::OnFileBrief>(
                this));
        URLToStringFinished->Add(
            URLToStringFinishedList::DelegateType::FromMethod<Listener, &Listener::OnString>(this));
    }
    const Report* Find(const std::string& tag) const
    {
        for (const Report& report : reports) {
            if (report.tag == tag)
                return &report;
        }
        return nullptr;
    }
};

class UrlTasks : public testing::Test {
protected:
    void SetUp() override
    {
        StartWorkerTasks(limits);
        listener.Listen();
    }
    void TearDown() override
    {
        StopWorkerTasks();
        EXPECT_EQ(TaskData::LiveCount(), 0);
    }
    bool WaitForReports(size_t count, DWORD timeoutMs = 30000)
    {
        return TickUntil([&] { return listener.reports.size() >= count; }, timeoutMs);
    }

    TransferLimits limits;
    Listener listener;
};

// New handles take the lowest free slot, so leaked handles push this value up. (Wine does not
// count a process's handles.)
uintptr_t NextHandleValue()
{
    HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(probe);
    return reinterpret_cast<uintptr_t>(probe);
}

// The large test text as the installer reads it: in the ANSI code page (GBK).
std::string LargeTextInGbk()
{
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "第" + std::to_string(i) + "行：安装配置文本\n";
    return text;
}

TEST_F(UrlTasks, TextIsReportedWholeAndConvertedOnTheMainThreadAtALaterTick)
{
    std::string url = TestServerUrl() + "/_test/large";
    ASSERT_TRUE(URLToString(url, "config"));
    Sleep(1000);
    EXPECT_TRUE(listener.reports.empty()) << "reported without a tick";
    ASSERT_TRUE(WaitForReports(1));
    const Report& report = listener.reports[0];
    EXPECT_TRUE(report.ok);
    std::string expected = LargeTextInGbk();
    ASSERT_GT(expected.size(), 32768u);
    EXPECT_EQ(report.content.size(), expected.size());
    EXPECT_TRUE(report.content == expected);
    EXPECT_EQ(report.url, url);
    EXPECT_EQ(report.finalUrl, url);
    EXPECT_EQ(report.thread, GetCurrentThreadId());
}

TEST_F(UrlTasks, FileTaskCreatesTheFoldersReplacesAnOldFileAndReportsTheFinalAddress)
{
    std::string bytes;
    for (unsigned i = 0; i < 300000; ++i)
        bytes += static_cast<char>((i * 7919u) >> 3);
    CreateDirectoryA(ServedPath("files").c_str(), nullptr);
    WriteFile(ServedPath("files/data.bin"), bytes);

    std::string folder = ScratchFolder("file_task");
    std::string path = folder + "a\\b\\c.bin";
    std::string url = TestServerUrl() + "/files/data.bin";
    ASSERT_TRUE(URLToFile(url, path, "archive"));
    ASSERT_TRUE(WaitForReports(1));
    const Report& report = listener.reports[0];
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.url, url);
    EXPECT_EQ(report.path, path);
    EXPECT_EQ(report.finalUrl, url);
    EXPECT_TRUE(ReadFile(path) == bytes);
    EXPECT_FALSE(Exists(path + ".downloading"));
    EXPECT_EQ(listener.briefs, std::vector<std::string>{path + "|" + url + "|archive"});

    // A second download over the first, with an interrupted one's leftover beside it.
    WriteFile(path + ".downloading", "partial");
    WriteFile(ServedPath("files/data.bin"), "new content");
    ASSERT_TRUE(URLToFile(url, path, "again"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_TRUE(listener.reports[1].ok);
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_FALSE(Exists(path + ".downloading"));
}

// Whether the URL cache holds a copy of what address answered.
bool CachedCopyOf(const std::string& address)
{
    DWORD size = 0;
    return GetUrlCacheEntryInfoA(address.c_str(), nullptr, &size) ||
           GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// An archive is on disk once, where it was asked for: the download services keep no second copy
// of it (nor of a text answer) in the URL cache, which would fill the user's disk.
TEST_F(UrlTasks, DownloadsLeaveNoCopyInTheUrlCache)
{
    CreateDirectoryA(ServedPath("files").c_str(), nullptr);
    WriteFile(ServedPath("files/uncached.bin"), std::string(200000, 'u'));
    std::string fileUrl = TestServerUrl() + "/files/uncached.bin?file";
    std::string textUrl = TestServerUrl() + "/files/uncached.bin?text";
    ASSERT_TRUE(URLToFile(fileUrl, ScratchFolder("uncached") + "file", "file"));
    ASSERT_TRUE(URLToString(textUrl, "text"));
    ASSERT_TRUE(WaitForReports(2));
    ASSERT_TRUE(listener.Find("file") && listener.Find("file")->ok);
    ASSERT_TRUE(listener.Find("text") && listener.Find("text")->ok);
    for (const std::string& address : {fileUrl, textUrl})
        EXPECT_FALSE(CachedCopyOf(address)) << address;
}

std::string Md5Of(const std::string& bytes)
{
    Md5Hasher md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.FinalHex();
}

std::string Sha256Of(const std::string& bytes)
{
    Sha256Hasher sha256;
    sha256.Update(bytes.data(), bytes.size());
    return sha256.FinalHex();
}

// A file download tells how far it has come, now and then, rising to the file's size, and
// reports the digests of the bytes it wrote, also of a file larger than what it gathers for one
// write.
TEST_F(UrlTasks, FileDownloadsReportTheirProgressAndTheDigestsOfTheirBytes)
{
    std::string large;
    for (unsigned i = 0; i < (3u << 20) + 5; ++i)
        large += static_cast<char>((i * 2654435761u) >> 13);
    CreateDirectoryA(ServedPath("files").c_str(), nullptr);
    WriteFile(ServedPath("files/large.bin"), large);
    const size_t dripped = 10 * 100000;
    std::string folder = ScratchFolder("progress");
    ASSERT_TRUE(
        URLToFile(TestServerUrl() + "/_test/drip?ms=1000&bytes=100000", folder + "drip", "drip"));
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/files/large.bin", folder + "large", "large"));
    ASSERT_TRUE(WaitForReports(2));

    std::vector<uint64_t> received;
    for (const TransferProgress& report : listener.progress) {
        if (report.tag != "drip")
            continue;
        EXPECT_EQ(report.reportPath, folder + "drip");
        EXPECT_EQ(report.total, static_cast<int64_t>(dripped));
        received.push_back(report.received);
    }
    ASSERT_GE(received.size(), 4u);
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_LT(received.front(), received.back());
    EXPECT_EQ(received.back(), dripped);

    const Report* drip = listener.Find("drip");
    ASSERT_TRUE(drip && drip->ok);
    EXPECT_EQ(drip->status.digests.md5, Md5Of(std::string(dripped, 'x')));
    EXPECT_EQ(drip->status.digests.sha256, Sha256Of(std::string(dripped, 'x')));
    const Report* whole = listener.Find("large");
    ASSERT_TRUE(whole && whole->ok);
    EXPECT_TRUE(ReadFile(folder + "large") == large);
    EXPECT_EQ(whole->status.digests.md5, Md5Of(large));
    EXPECT_EQ(whole->status.digests.sha256, Sha256Of(large));
}

// Bytes that no compression or coincidence makes look alike at another offset.
std::string DistinctBytes(size_t count, unsigned seed)
{
    std::string bytes(count, '\0');
    unsigned state = seed;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// The body bytes the server sent for requests whose path contains name, from its SENT lines.
uint64_t BytesSentFor(const std::string& name)
{
    uint64_t sent = 0;
    for (const std::string& line : ServerRequests()) {
        if (line.rfind("SENT ", 0) == 0 && line.find(name) != std::string::npos)
            sent += std::stoull(line.substr(line.rfind(' ') + 1));
    }
    return sent;
}

std::vector<std::string> RangesAskedFor(const std::string& name)
{
    std::vector<std::string> ranges;
    for (const std::string& line : ServerRequests()) {
        if (line.rfind("RANGE ", 0) == 0 && line.find(name) != std::string::npos)
            ranges.push_back(line.substr(line.rfind(' ') + 1));
    }
    return ranges;
}

// A download cut off by the server keeps what arrived; the next one continues it only when the
// server sends the rest of the same version from exactly the end of the part, and otherwise
// fetches the whole file again. Either way the file ends up as served.
TEST_F(UrlTasks, AnInterruptedDownloadIsContinuedOnlyFromTheSameVersionAtTheRightOffset)
{
    constexpr size_t kSize = 700000, kCut = 250000;
    enum Change { kSameFile, kChangedFile, kWholePart };
    struct Case {
        const char* name;
        const char* secondRoute; // "%s" is the served file
        Change change;
        DWORD status;                    // of the answer that completed the file
        uint64_t resumedFrom;            // where the completing answer continued the part
        std::vector<std::string> ranges; // the Range headers the server saw
    } cases[] = {
        {"dropped", "/%s", kSameFile, 206, kCut, {"bytes=250000-"}},
        {"ignored", "/_test/norange/%s", kSameFile, 200, 0, {"bytes=250000-"}},
        {"changed", "/%s", kChangedFile, 200, 0, {"bytes=250000-"}},
        {"misplaced", "/_test/offset/10/%s", kSameFile, 200, 0, {"bytes=250000-"}},
        {"complete", "/%s", kWholePart, 200, 0, {"bytes=700000-"}},
    };
    std::string folder = ScratchFolder("resume");
    CreateDirectoryA(ServedPath("resume").c_str(), nullptr);
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string served = std::string("resume/") + c.name + ".bin";
        std::string bytes = DistinctBytes(kSize, seed++);
        WriteFile(ServedPath(served), bytes);
        std::string path = folder + c.name + ".bin";

        ASSERT_TRUE(
            URLToFile(TestServerUrl() + "/_test/drop/" + std::to_string(kCut) + "/" + served, path,
                      std::string(c.name) + " cut"));
        ASSERT_TRUE(WaitForReports(listener.reports.size() + 1));
        const URLToFileReport& cut = listener.reports.back().status;
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(cut.httpStatus, 200u);
        EXPECT_EQ(cut.bytesReceived, kCut);
        EXPECT_FALSE(Exists(path));
        std::string part = ReadFile(path + ".downloading");
        EXPECT_EQ(part.size(), kCut);
        ASSERT_TRUE(part == bytes.substr(0, part.size())) << "the part differs from the file";
        EXPECT_TRUE(Exists(path + ".downloading.etag"));

        if (c.change == kChangedFile) {
            bytes = DistinctBytes(kSize + 1, 1000 + seed); // of another size: another ETag
            WriteFile(ServedPath(served), bytes);
        } else if (c.change == kWholePart) {
            WriteFile(path + ".downloading", bytes);
        }
        char route[200];
        snprintf(route, sizeof route, c.secondRoute, served.c_str());
        ASSERT_TRUE(URLToFile(TestServerUrl() + route, path, c.name));
        ASSERT_TRUE(WaitForReports(listener.reports.size() + 1));
        const URLToFileReport& second = listener.reports.back().status;
        EXPECT_TRUE(second.ok);
        EXPECT_EQ(second.httpStatus, c.status);
        EXPECT_EQ(second.bindingResult, S_OK);
        EXPECT_EQ(second.resumedFrom, c.resumedFrom);
        EXPECT_EQ(second.bytesReceived, bytes.size() - second.resumedFrom);
        EXPECT_TRUE(ReadFile(path) == bytes) << "the file differs from the served one";
        EXPECT_FALSE(Exists(path + ".downloading"));
        EXPECT_FALSE(Exists(path + ".downloading.etag"));
        EXPECT_EQ(RangesAskedFor(served), c.ranges);
        if (c.status == 206) {
            EXPECT_EQ(BytesSentFor(served), kSize) << "more was sent than the file holds";
        }
    }
}

TEST_F(UrlTasks, FailedTransfersReportFailureAndLeaveNoFile)
{
    struct Case {
        const char* tag;
        std::string url;
    } cases[] = {
        {"missing", TestServerUrl() + "/files/none.bin"},
        {"status404", TestServerUrl() + "/_test/status/404"},
        {"status500", TestServerUrl() + "/_test/status/500"},
        {"refused", "http://127.0.0.1:1/x.bin"},
    };
    std::string folder = ScratchFolder("failures");
    for (const Case& c : cases) {
        std::string path = folder + c.tag + "\\x.bin";
        CreateDirectoryA((folder).c_str(), nullptr);
        CreateDirectoryA((folder + c.tag).c_str(), nullptr);
        WriteFile(path, "old file");
        ASSERT_TRUE(URLToFile(c.url, path, c.tag));
        ASSERT_TRUE(URLToString(c.url, std::string(c.tag) + "-text"));
    }
    ASSERT_TRUE(WaitForReports(2 * std::size(cases), 40000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const Report* file = listener.Find(c.tag);
        const Report* text = listener.Find(std::string(c.tag) + "-text");
        ASSERT_TRUE(file && text);
        EXPECT_FALSE(file->ok);
        EXPECT_EQ(file->finalUrl, "");
        EXPECT_FALSE(Exists(file->path));
        EXPECT_FALSE(Exists(file->path + ".downloading"));
        EXPECT_FALSE(text->ok);
        EXPECT_EQ(text->content, "");
    }
}

TEST_F(UrlTasks, RedirectsUpdateTheFinalAddress)
{
    CreateDirectoryA(ServedPath("moved").c_str(), nullptr);
    WriteFile(ServedPath("moved/config.ini"), "[CONFIG]\r\n");
    std::string target = TestServerUrl() + "/moved/config.ini";
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/redirect?to=/moved/config.ini", "text"));
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/_test/redirect?to=/moved/config.ini",
                          ScratchFolder("redirect") + "config.ini", "file"));
    ASSERT_TRUE(WaitForReports(2));
    for (const char* tag : {"text", "file"}) {
        const Report* report = listener.Find(tag);
        ASSERT_TRUE(report);
        EXPECT_TRUE(report->ok) << tag;
        EXPECT_EQ(report->finalUrl, target) << tag;
    }
    EXPECT_EQ(listener.Find("text")->content, "[CONFIG]\r\n");
}

TEST_F(UrlTasks, ABodyMakesAPostOfItsUtf8BytesAndNoBodyAGet)
{
    HeaderMap form{{"Content-Type", "application/x-www-form-urlencoded"}};
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/echo", "post", "name=值&x=1", form));
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/echo", "get"));
    ASSERT_TRUE(WaitForReports(2));
    // The echo comes back as UTF-8 and is reported in GBK, like the body was given.
    EXPECT_EQ(listener.Find("post")->content, "POST\nname=值&x=1");
    EXPECT_EQ(listener.Find("get")->content, "GET\n");

    std::string path = ScratchFolder("post") + "echo.txt";
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/_test/echo", path, "file-post", "名=1", form));
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(ReadFile(path), "POST\n\xE5\x90\x8D=1"); // the file holds the UTF-8 bytes
}

TEST_F(UrlTasks, ExtraHeadersAreSentInNameOrderAndEmptyOnesAreLeftOut)
{
    HeaderMap headers{{"X-B", "2"}, {"X-A", "1"}, {"X-Empty", ""}, {"", "lost"}};
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/headers", "headers", "", headers));
    ASSERT_TRUE(WaitForReports(1));
    const std::string& echo = listener.reports[0].content;
    size_t a = echo.find("X-A: 1\n"), b = echo.find("X-B: 2\n");
    EXPECT_NE(a, std::string::npos) << echo;
    EXPECT_NE(b, std::string::npos) << echo;
    EXPECT_LT(a, b);
    EXPECT_EQ(echo.find("X-Empty"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("lost"), std::string::npos) << echo;
}

// A download that must not come from the cache (a retry after a copy that did not match) tells
// the caches on the way too, a proxy's among them; the first attempt lets them answer.
TEST_F(UrlTasks, ADownloadWithoutTheCacheAsksProxiesForAFreshCopy)
{
    std::string folder = ScratchFolder("fresh");
    std::string url = TestServerUrl() + "/_test/headers";
    ASSERT_TRUE(URLToFile(url, folder + "cached", "cached", "", HeaderMap(), true));
    ASSERT_TRUE(URLToFile(url, folder + "fresh", "fresh", "", HeaderMap(), false));
    ASSERT_TRUE(WaitForReports(2));
    std::string cached = ReadFile(folder + "cached"), fresh = ReadFile(folder + "fresh");
    for (const char* line : {"Cache-Control: no-cache\n", "Pragma: no-cache\n"}) {
        EXPECT_EQ(cached.find(line), std::string::npos) << cached;
        EXPECT_NE(fresh.find(line), std::string::npos) << fresh;
    }
}

TEST_F(UrlTasks, TwoTextTasksOnOneWorkerReportEachItsOwnContent)
{
    WriteFile(ServedPath("first.txt"), std::string(5000, 'a'));
    WriteFile(ServedPath("second.txt"), "b");
    ASSERT_TRUE(URLToString(TestServerUrl() + "/first.txt", "first"));
    ASSERT_TRUE(WaitForReports(1));
    ASSERT_TRUE(URLToString(TestServerUrl() + "/second.txt", "second"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Manager()->StartedWorkerCount(), 1);
    EXPECT_EQ(listener.Find("first")->content, std::string(5000, 'a'));
    EXPECT_EQ(listener.Find("second")->content, "b");
    EXPECT_EQ(listener.Find("second")->finalUrl, TestServerUrl() + "/second.txt");
}

// A task reports only what its own transfer said: one whose part cannot be opened never ran a
// transfer, and carries nothing of the busy answer the worker's task before it got (whose
// Retry-After would have the installer wait an hour for nothing).
TEST_F(UrlTasks, ATaskReportsNothingOfTheTaskBeforeItOnTheSameWorker)
{
    CreateDirectoryA(ServedPath("files").c_str(), nullptr);
    WriteFile(ServedPath("files/busy.bin.status"), "503\nRetry-After: 3600\n");
    std::string folder = ScratchFolder("stale");
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/files/busy.bin", folder + "busy.bin", "busy"));
    ASSERT_TRUE(WaitForReports(1));
    const URLToFileReport& busy = listener.reports[0].status;
    ASSERT_EQ(busy.httpStatus, 503u);
    ASSERT_EQ(busy.retryAfterSeconds, 3600);

    // A folder where the part would be: it cannot be opened as a file.
    ASSERT_TRUE(CreateDirectoryA((folder + "blocked.bin.downloading").c_str(), nullptr));
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/files/data.bin", folder + "blocked.bin", "blocked"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Manager()->StartedWorkerCount(), 1);
    const URLToFileReport& blocked = listener.reports[1].status;
    EXPECT_FALSE(blocked.ok);
    EXPECT_EQ(blocked.httpStatus, 0u);
    EXPECT_EQ(blocked.retryAfterSeconds, kNoRetryAfter);
    EXPECT_EQ(blocked.resumedFrom, 0u);
    EXPECT_TRUE(FAILED(blocked.bindingResult));
}

// What the completions of requests heard, in order, beside the lists' reports.
struct Completions {
    std::vector<std::string> heard;
    URLToStringCompletion Text(const std::string& name, const Listener& listener)
    {
        return [this, name, &listener](const URLToStringReport& r) {
            std::string when = listener.Find(r.tag) ? "after the lists" : "before the lists";
            heard.push_back(name + " " + (r.ok ? "ok " : "failed ") + r.content +
                            (r.stopped ? " stopped" : "") + ", " + when +
                            (GetCurrentThreadId() == mainThread ? "" : ", off the main thread"));
        };
    }
    URLToFileCompletion File(const std::string& name)
    {
        return [this, name](const URLToFileReport& r) {
            heard.push_back(name + (r.ok ? " ok " : " failed ") + r.reportPath +
                            (r.stopped ? " stopped" : ""));
        };
    }
    DWORD mainThread = GetCurrentThreadId();
};

// Two requests with the same tag each hear their own outcome, once, after the report lists; a
// cancelled one hears nothing, though the lists still hear of its transfer.
TEST_F(UrlTasks, EachRequestHearsItsOwnOutcomeOnceAfterTheListsUnlessCancelled)
{
    WriteFile(ServedPath("one.txt"), "one");
    WriteFile(ServedPath("two.txt"), "two");
    Completions completions;
    std::string folder = ScratchFolder("requests");
    URLRequest one =
        RequestURLToString(TestServerUrl() + "/one.txt", "same", completions.Text("1", listener));
    URLRequest two =
        RequestURLToString(TestServerUrl() + "/two.txt", "same", completions.Text("2", listener));
    URLRequest file = RequestURLToFile(TestServerUrl() + "/one.txt", folder + "one.txt", "file",
                                       completions.File("file"));
    URLRequest cancelled = RequestURLToString(TestServerUrl() + "/two.txt", "cancelled",
                                              completions.Text("cancelled", listener));
    EXPECT_TRUE(cancelled.Pending());
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Pending());
    ASSERT_TRUE(WaitForReports(4));
    TickUntil([] { return false; }, 300);
    std::vector<std::string> heard = completions.heard;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard,
              (std::vector<std::string>{"1 ok one, after the lists", "2 ok two, after the lists",
                                        "file ok " + folder + "one.txt"}));
    EXPECT_FALSE(one.Pending());
    EXPECT_TRUE(listener.Find("cancelled"));
}

// A request the pool cannot take completes before the call returns; one still under way when the
// pool stops hears that once, and the lists hear of neither.
TEST_F(UrlTasks, ARefusedRequestCompletesAtOnceAndAStoppedOneOnce)
{
    Completions completions;
    URLRequest slow = RequestURLToString(TestServerUrl() + "/_test/slow?ms=20000", "slow",
                                         completions.Text("slow", listener));
    URLRequest pending =
        RequestURLToFile(TestServerUrl() + "/_test/slow?ms=20000", ScratchFolder("stopped") + "x",
                         "pending", completions.File("pending"));
    StopWorkerTasks();
    EXPECT_EQ(completions.heard,
              (std::vector<std::string>{"pending failed  stopped",
                                        "slow failed  stopped, before the lists"}));
    completions.heard.clear();
    URLRequest refused = RequestURLToString(TestServerUrl() + "/_test/echo", "refused",
                                            completions.Text("refused", listener));
    EXPECT_EQ(completions.heard, std::vector<std::string>{"refused failed , before the lists"});
    EXPECT_FALSE(refused.Pending());
    StartWorkerTasks(limits);
    listener.Listen();
    TickUntil([] { return false; }, 300);
    EXPECT_EQ(completions.heard.size(), 1u);
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(UrlTasks, SixTasksAtOnceStartFiveWorkersAndTheSixthWaitsForTheFirstToFinish)
{
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/slow?ms=1500&n=" + std::to_string(i),
                                std::to_string(i)));
    }
    EXPECT_EQ(Manager()->StartedWorkerCount(), 5);
    DWORD start = GetTickCount();
    ASSERT_TRUE(WaitForReports(6, 20000));
    DWORD elapsed = GetTickCount() - start;
    TickUntil([] { return false; }, 200);
    EXPECT_EQ(listener.reports.size(), 6u) << "a task was reported twice";
    EXPECT_EQ(Manager()->StartedWorkerCount(), 5);
    EXPECT_EQ(listener.reports.back().tag, "6");
    EXPECT_GE(elapsed, 2500u) << "the sixth ran beside the first five";
    for (const Report& report : listener.reports) {
        EXPECT_TRUE(report.ok) << report.tag;
        EXPECT_EQ(report.content, "slow");
        EXPECT_EQ(report.thread, GetCurrentThreadId());
    }
}

TEST_F(UrlTasks, TasksOfUnknownKindAreDroppedWithoutAReport)
{
    ASSERT_TRUE(SubmitTask(new TaskDataBase<7>));
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/echo", "after"));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(TaskData::LiveCount(), 0);
}

TEST_F(UrlTasks, ASubmissionTheManagerCannotTakeIsReportedAsAFailure)
{
    ASSERT_TRUE(Manager()->Stop(false, INFINITE));
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/echo", "text"));
    ASSERT_TRUE(
        URLToFile(TestServerUrl() + "/_test/echo", ScratchFolder("no_manager") + "x", "file"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_FALSE(listener.Find("text")->ok);
    EXPECT_FALSE(listener.Find("file")->ok);
}

TEST_F(UrlTasks, ManyMixedTasksLeaveNoRecordsOrHandlesBehind)
{
    WriteFile(ServedPath("small.txt"), "small");
    std::string folder = ScratchFolder("many");
    auto submitBatch = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::string tag = std::to_string(listener.reports.size()) + "_" + std::to_string(i);
            switch (i % 3) {
            case 0: URLToString(TestServerUrl() + "/small.txt", tag); break;
            // Each file task has a path of its own: two workers writing one file at once may
            // rightly fail one of them.
            case 1: URLToFile(TestServerUrl() + "/small.txt", folder + tag, tag); break;
            default: URLToString(TestServerUrl() + "/_test/status/404", tag); break;
            }
        }
    };
    submitBatch(30); // every worker and the services' own handles exist after this
    ASSERT_TRUE(WaitForReports(30, 30000));
    EXPECT_EQ(TaskData::LiveCount(), 0);
    uintptr_t before = NextHandleValue();

    submitBatch(200);
    ASSERT_TRUE(WaitForReports(230, 60000));
    EXPECT_EQ(TaskData::LiveCount(), 0);
    // The services close some handles of their own a moment after the last report (more of
    // them on a busy machine); a leak stays.
    const uintptr_t allowed = before + 16 * 4;
    uintptr_t after = NextHandleValue();
    for (int wait = 0; wait < 50 && after > allowed; ++wait) {
        Sleep(100);
        after = NextHandleValue();
    }
    EXPECT_LE(after, allowed) << "handles before " << before << ", after " << after;
    int failures = 0;
    for (const Report& report : listener.reports)
        failures += report.ok ? 0 : 1;
    EXPECT_EQ(failures, 10 + 66); // the 404s only
}

// The answers of a server that misbehaves, for the text task and the file task. The stall limit
// is shortened so that a stalled transfer fails quickly; the test server's stalls are far longer.
class UrlTasksAgainstHostileServers : public UrlTasks {
protected:
    UrlTasksAgainstHostileServers() { limits.stallMs = 2000; }
};

// kCutOrFails: the services may stop reading at the declared length, and then deliver just the
// declared body; more must never be taken.
enum Outcome { kSucceeds, kFails, kCutOrFails, kNotTried };

// The size of a file, also while a download holds it open for itself alone.
uint64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// A download that stalls, or that the pool's stop aborts, keeps what it received (the services
// may hold back part of what the server sent before the pause), and the next download of the
// file continues from there.
TEST_F(UrlTasksAgainstHostileServers, AStalledOrStoppedDownloadKeepsItsPartForTheNext)
{
    constexpr size_t kSize = 400000, kFirst = 150000;
    std::string folder = ScratchFolder("kept");
    CreateDirectoryA(ServedPath("kept").c_str(), nullptr);
    for (const char* name : {"stalled", "stopped"}) {
        SCOPED_TRACE(name);
        bool stop = std::string(name) == "stopped";
        std::string served = std::string("kept/") + name + ".bin";
        std::string bytes = DistinctBytes(kSize, stop ? 7 : 8);
        WriteFile(ServedPath(served), bytes);
        std::string path = folder + name + ".bin";
        ASSERT_TRUE(URLToFile(
            TestServerUrl() + "/_test/pause/" + std::to_string(kFirst) + "/" + served, path, name));
        if (stop) {
            ASSERT_TRUE(TickUntil([&] { return FileSize(path + ".downloading") > 0; }));
            StopWorkerTasks();
            StartWorkerTasks(limits);
            listener.Listen();
        } else {
            ASSERT_TRUE(WaitForReports(listener.reports.size() + 1));
            EXPECT_FALSE(listener.reports.back().ok);
        }
        uint64_t kept = FileSize(path + ".downloading");
        ASSERT_GT(kept, 0u);
        ASSERT_LE(kept, kFirst);

        ASSERT_TRUE(URLToFile(TestServerUrl() + "/" + served, path, std::string(name) + " again"));
        ASSERT_TRUE(WaitForReports(listener.reports.size() + 1));
        const URLToFileReport& again = listener.reports.back().status;
        EXPECT_TRUE(again.ok);
        EXPECT_EQ(again.httpStatus, 206u);
        EXPECT_EQ(again.resumedFrom, kept);
        EXPECT_EQ(again.bytesReceived, kSize - kept);
        EXPECT_TRUE(ReadFile(path) == bytes) << "the file differs from the served one";
    }
}

TEST_F(UrlTasksAgainstHostileServers, TransfersSucceedOnlyWithTheWholeBodyWithinTheLimits)
{
    const std::string mib = std::to_string(1 << 20), overMib = std::to_string((1 << 20) + 1);
    struct Case {
        const char* tag;
        std::string route;
        Outcome text, file;
        size_t bytes; // received on success
    } cases[] = {
        {"whole", "body?declare=4251&send=4251", kSucceeds, kSucceeds, 4251},
        {"cut short", "body?declare=4251&send=155", kFails, kFails, 0},
        {"cut to nothing", "body?declare=4251&send=0", kFails, kFails, 0},
        {"longer than declared", "body?declare=155&send=4251", kCutOrFails, kCutOrFails, 155},
        {"undeclared, to the end", "body?send=4251", kSucceeds, kSucceeds, 4251},
        {"stalls before the headers", "slow?ms=15000", kFails, kFails, 0},
        {"stalls in the body", "stall?ms=15000", kFails, kFails, 0},
        {"drips without stalling", "drip?ms=4000&bytes=4096", kSucceeds, kSucceeds, 40 * 4096},
        {"ten redirects", "redirects?left=10", kSucceeds, kSucceeds, 7},
        {"eleven redirects", "redirects?left=11", kFails, kFails, 0},
        {"endless redirects", "redirects?left=20000", kFails, kFails, 0},
        {"text of the largest size", "body?declare=" + mib + "&send=" + mib, kSucceeds, kSucceeds,
         1u << 20},
        {"text too large", "body?declare=" + overMib + "&send=" + overMib, kFails, kSucceeds,
         (1u << 20) + 1},
        {"undeclared text too large", "body?send=" + overMib, kFails, kSucceeds, (1u << 20) + 1},
        {"huge", "body?declare=300000000&send=300000000", kFails, kNotTried, 0},
        {"huge, undeclared", "body?send=300000000", kFails, kNotTried, 0},
    };
    std::string folder = ScratchFolder("hostile");
    size_t expected = 0;
    for (const Case& c : cases) {
        std::string url = TestServerUrl() + "/_test/" + c.route;
        if (c.text != kNotTried) {
            ASSERT_TRUE(URLToString(url, std::string("text ") + c.tag));
            ++expected;
        }
        if (c.file != kNotTried) {
            ASSERT_TRUE(URLToFile(url, folder + c.tag + "\\body", std::string("file ") + c.tag));
            ++expected;
        }
    }
    ASSERT_TRUE(WaitForReports(expected, 120000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        if (const Report* text = listener.Find(std::string("text ") + c.tag)) {
            if (c.text != kCutOrFails) {
                EXPECT_EQ(text->ok, c.text == kSucceeds);
            }
            EXPECT_EQ(text->content.size(), text->ok ? c.bytes : 0u);
        }
        if (const Report* file = listener.Find(std::string("file ") + c.tag)) {
            if (c.file != kCutOrFails) {
                EXPECT_EQ(file->ok, c.file == kSucceeds);
            }
            EXPECT_EQ(ReadFile(file->path).size(), file->ok ? c.bytes : 0u);
            EXPECT_EQ(Exists(file->path), file->ok);
            EXPECT_FALSE(Exists(file->path + ".downloading"));
        }
    }
    const Report* redirected = listener.Find("text ten redirects");
    EXPECT_EQ(redirected->finalUrl, TestServerUrl() + "/_test/redirects?left=0");
}

TEST_F(UrlTasks, ALeadingByteOrderMarkIsDroppedFromTextButKeptInFiles)
{
    std::string text = "[CONFIG]\r\nhomepage=http://example.com/\r\n";
    std::string path = ScratchFolder("bom") + "answer.ini";
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/bom", "text"));
    ASSERT_TRUE(URLToFile(TestServerUrl() + "/_test/bom", path, "file"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(listener.Find("text")->content, text);
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF" + text);
}

TEST_F(UrlTasks, BytesAreReportedAsServedWithTheByteOrderMarkAndUnconverted)
{
    std::string text = "[CONFIG]\r\nhomepage=http://example.com/\r\n";
    // "安装" in UTF-8, which the ANSI code page would turn into other bytes.
    std::string utf8 = "name=\xE5\xAE\x89\xE8\xA3\x85\r\n";
    WriteFile(ServedPath("utf8.ini"), utf8);
    ASSERT_TRUE(URLToBytes(TestServerUrl() + "/_test/bom", "bom"));
    ASSERT_TRUE(URLToBytes(TestServerUrl() + "/utf8.ini", "utf8"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(listener.Find("bom")->content, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(listener.Find("utf8")->content, utf8);
}

// A volume with 64 MiB free beyond the reserve the downloads keep, which does not count what is
// written to it (as a volume may count late): the downloads must keep their own account.
std::vector<std::string> probedFolders;
uint64_t NearlyFullVolume(const std::string& folder)
{
    probedFolders.push_back(folder);
    return TransferLimits().minFreeBytes + (64u << 20);
}

class UrlTasksOnANearlyFullVolume : public UrlTasks {
protected:
    void SetUp() override
    {
        probedFolders.clear();
        SetFreeSpaceProbe(NearlyFullVolume);
        UrlTasks::SetUp();
    }
    void TearDown() override
    {
        UrlTasks::TearDown();
        SetFreeSpaceProbe(nullptr);
    }
    std::string folder = ScratchFolder("nearly_full");
};

TEST_F(UrlTasksOnANearlyFullVolume, DownloadsThatWouldPassTheReserveFailAndLeaveNoFile)
{
    struct Case {
        const char* tag;
        std::string route;
        bool ok;
    } cases[] = {
        {"small", "body?declare=1000000&send=1000000", true},
        {"declared to the reserve", "body?declare=67108864&send=67108864", true},
        {"declared past the reserve", "body?declare=67108865&send=67108865", false},
        {"undeclared past the reserve", "body?send=134217728", false},
        {"small, undeclared", "body?send=1000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(URLToFile(TestServerUrl() + "/_test/" + c.route, folder + c.tag, c.tag));
        ASSERT_TRUE(WaitForReports(listener.reports.size() + 1, 60000));
        EXPECT_EQ(listener.reports.back().ok, c.ok);
        EXPECT_EQ(Exists(folder + c.tag), c.ok);
        EXPECT_FALSE(Exists(folder + c.tag + ".downloading"));
    }
    ASSERT_FALSE(probedFolders.empty());
    // The folder of the download, without its trailing backslash.
    for (const std::string& probed : probedFolders)
        EXPECT_EQ(probed + "\\", folder);
}

// Holds a transfer at the moment its binding arrives until the pool's stop has asked its worker
// to end, which is when a stop finds no binding to abort yet.
HANDLE bindingArrived = nullptr;
void HoldTheBindingUntilTheStop(const std::atomic<bool>& stopping)
{
    SetEvent(bindingArrived);
    for (int waited = 0; !stopping && waited < 10000; waited += 5)
        Sleep(5);
}

TEST(UrlTasksAtExit, AStopWhileATransferIsStartingEndsItWithoutForce)
{
    bindingArrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetBindingArrivalHook(HoldTheBindingUntilTheStop);
    StartWorkerTasks();
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/slow?ms=20000", "starting"));
    EXPECT_EQ(WaitForSingleObject(bindingArrived, 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(StopWorkerTasks()) << "the worker was ended by force";
    SetBindingArrivalHook(nullptr);
    CloseHandle(bindingArrived);
    EXPECT_EQ(TaskData::LiveCount(), 0);
}

TEST(UrlTasksAtExit, PendingTasksAreDroppedAndRunningTransfersAborted)
{
    StartWorkerTasks();
    Listener listener;
    listener.Listen();
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/trickle?ms=20000", std::to_string(i)));
    }
    ASSERT_TRUE(
        URLToFile(TestServerUrl() + "/_test/trickle?ms=20000", ScratchFolder("exit") + "f", "f"));
    Sleep(700); // the five transfers are under way
    DWORD start = GetTickCount();
    StopWorkerTasks();
    DWORD elapsed = GetTickCount() - start;
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_EQ(TaskData::LiveCount(), 0);
    EXPECT_LT(elapsed, 2000u) << "transfers were not aborted but ended by force";

    // The process stays able to download.
    StartWorkerTasks();
    listener.Listen();
    ASSERT_TRUE(URLToString(TestServerUrl() + "/_test/echo", "later"));
    EXPECT_TRUE(TickUntil([&] { return !listener.reports.empty(); }));
    StopWorkerTasks();
}

} // namespace
