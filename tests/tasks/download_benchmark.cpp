// The worker pool's file downloads against a bare URLDownloadToFileA in as many threads: five
// downloads of 100 MiB at once from the project's test HTTP server (with_http_server.sh starts
// it), each way twice, taking the faster round. Prints the wall time and the CPU time per MB of
// the process as lines "BENCH figure | ours | reference | ratio" (at most 1.0: as fast as the
// reference). The pool also computes MD5 and SHA-256 of every byte, which the reference does not;
// the reference writes every byte into the URL cache as well and copies the file out of it. What
// the two digests cost is measured in the same run (the same number of bytes hashed in memory on
// one thread) and the pool's figure is also given without it.
#include "base/hash/md5_hasher.h"
#include "base/hash/sha256_hasher.h"
#include "tasks/global_callbacks.h"
#include "tasks/thread_mgr.h"
#include "tasks/url_tasks.h"
#include "tests/support/http_test_support.h"

#include <urlmon.h>
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDownloads = WorkerTaskThread::ThreadMgr::kWorkerCount;
constexpr uint64_t kFileBytes = uint64_t{100} << 20;
constexpr double kMegabytes = kDownloads * double(kFileBytes) / (1 << 20);
constexpr int kRounds = 2;

struct Cost {
    double wallSeconds = 1e30;
    double cpuSeconds = 1e30;
};

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& time) {
        return ((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// Runs download once, keeping the cheaper of its costs in best.
template <typename Download> bool Measure(Download download, Cost& best)
{
    double wall = WallSeconds(), cpu = ProcessCpuSeconds();
    if (!download())
        return false;
    best.wallSeconds = std::min(best.wallSeconds, WallSeconds() - wall);
    best.cpuSeconds = std::min(best.cpuSeconds, ProcessCpuSeconds() - cpu);
    return true;
}

// The same file under a fresh address for every download, so that no cache serves one.
std::string Address(const std::string& way, int round, int index)
{
    return TestServerUrl() + "/bench.bin?" + way + "=" + std::to_string(round) + "." +
           std::to_string(index);
}

std::string Target(int index)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "download_benchmark\\" + std::to_string(index) + ".bin";
}

uint64_t FileBytes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Every download arrived whole; the files are removed for the next round.
bool AllArrived()
{
    bool whole = true;
    for (int i = 0; i < kDownloads; ++i) {
        whole = FileBytes(Target(i)) == kFileBytes && whole;
        DeleteFileA(Target(i).c_str());
    }
    return whole;
}

int finished = 0;
int succeeded = 0;
void CountReport(const URLToFileReport& report)
{
    ++finished;
    succeeded += report.ok ? 1 : 0;
}

bool DownloadThroughThePool(int round)
{
    finished = succeeded = 0;
    for (int i = 0; i < kDownloads; ++i) {
        if (!WorkerTaskThread::URLToFile(Address("pool", round, i), Target(i), std::to_string(i)))
            return false;
    }
    TickUntil([] { return finished == kDownloads; }, 600000);
    return succeeded == kDownloads && AllArrived();
}

bool DownloadInBareThreads(int round)
{
    std::vector<std::thread> threads;
    std::vector<HRESULT> results(kDownloads, E_FAIL);
    for (int i = 0; i < kDownloads; ++i) {
        threads.emplace_back([&, i] {
            CoInitialize(nullptr);
            results[i] = URLDownloadToFileA(nullptr, Address("bare", round, i).c_str(),
                                            Target(i).c_str(), 0, nullptr);
            CoUninitialize();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    bool ok = std::all_of(results.begin(), results.end(), [](HRESULT r) { return r == S_OK; });
    return AllArrived() && ok;
}

// The reference leaves each file in the URL cache, 1 GB a run, which would fill the disk of the
// benchmark's prefix over a few runs.
void ForgetBareCopies(int round)
{
    for (int i = 0; i < kDownloads; ++i)
        DeleteUrlCacheEntryA(Address("bare", round, i).c_str());
}

void PrintLine(const char* figure, double ours, double reference, const char* goal)
{
    std::printf("BENCH %s | %.2f | %.2f | %.2f | %s\n", figure, ours, reference, ours / reference,
                goal);
}

// The process's CPU seconds for MD5 and SHA-256 of as many bytes as the downloads bring, in the
// pieces a download hashes them in; the cheaper of kRounds.
double DigestCpuSeconds()
{
    std::vector<char> piece(256 << 10, 'x');
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        Md5Hasher md5;
        Sha256Hasher sha256;
        const double cpu = ProcessCpuSeconds();
        for (uint64_t done = 0; done < kDownloads * kFileBytes; done += piece.size()) {
            md5.Update(piece.data(), piece.size());
            sha256.Update(piece.data(), piece.size());
        }
        md5.FinalHex();
        sha256.FinalHex();
        best = std::min(best, ProcessCpuSeconds() - cpu);
    }
    return best;
}

bool ServeTheFile()
{
    std::ofstream out(ServedPath("bench.bin"), std::ios::binary);
    std::vector<char> block(1 << 20);
    uint32_t x = 2463534242u;
    for (uint64_t written = 0; out && written < kFileBytes; written += block.size()) {
        for (char& byte : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<char>(x);
        }
        out.write(block.data(), block.size());
    }
    return bool(out);
}

} // namespace

int main()
{
    CreateDirectoryA(Target(0).substr(0, Target(0).rfind('\\')).c_str(), nullptr);
    if (!ServeTheFile()) {
        std::fprintf(stderr, "download_benchmark: cannot write the served file\n");
        return 1;
    }
    WorkerTaskThread::StartWorkerTasks();
    URLToFileFinished->Add(URLToFileFinishedList::DelegateType::FromFunction(&CountReport));
    Cost pool, bare;
    for (int round = 0; round < kRounds; ++round) {
        if (!Measure([&] { return DownloadThroughThePool(round); }, pool) ||
            !Measure([&] { return DownloadInBareThreads(round); }, bare)) {
            std::fprintf(stderr, "download_benchmark: a download failed in round %d\n", round);
            ForgetBareCopies(round);
            WorkerTaskThread::StopWorkerTasks();
            return 1;
        }
        ForgetBareCopies(round);
    }
    WorkerTaskThread::StopWorkerTasks();
    std::printf("%d x 100 MiB at once, the faster of %d rounds each:\n", kDownloads, kRounds);
    PrintLine("download 5x100 MiB, wall s (pool vs URLDownloadToFileA)", pool.wallSeconds,
              bare.wallSeconds, "at most 1.0");
    PrintLine("download 5x100 MiB, CPU ms per MB (pool vs URLDownloadToFileA)",
              pool.cpuSeconds * 1000 / kMegabytes, bare.cpuSeconds * 1000 / kMegabytes,
              "at most 1.1");
    const double digests = DigestCpuSeconds();
    std::printf("MD5 and SHA-256 of the same bytes in memory: %.2f ms per MB\n",
                digests * 1000 / kMegabytes);
    PrintLine("download 5x100 MiB, CPU ms per MB less the two digests (pool vs "
              "URLDownloadToFileA, which computes none)",
              (pool.cpuSeconds - digests) * 1000 / kMegabytes, bare.cpuSeconds * 1000 / kMegabytes,
              "");
    return 0;
}
