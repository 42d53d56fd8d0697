// FileMd5Hex against the system's md5sum on the same 256-MiB file, in the same run.
#include "install/file_md5.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const size_t kFileSize = size_t(256) << 20;

void RemoveBenchmarkFile();

// Made once per run from a fixed pseudo-random sequence, removed at exit.
const std::string& BenchmarkFile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder ? folder : "/tmp") + "/file_md5_benchmark.bin";
        std::FILE* file = std::fopen(name.c_str(), "wb");
        std::vector<uint64_t> chunk((size_t(1) << 20) / sizeof(uint64_t));
        uint64_t x = 88172645463325252ull;
        for (size_t written = 0; file && written < kFileSize; written += chunk.size() * 8) {
            for (uint64_t& word : chunk) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                word = x;
            }
            std::fwrite(chunk.data(), 8, chunk.size(), file);
        }
        if (file)
            std::fclose(file);
        std::atexit(RemoveBenchmarkFile);
        return name;
    }();
    return path;
}

void RemoveBenchmarkFile()
{
    std::remove(BenchmarkFile().c_str());
}

std::string Md5sum(const std::string& path)
{
    std::string command = "md5sum '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::string();
    char digest[33] = "";
    size_t got = std::fread(digest, 1, 32, pipe);
    pclose(pipe);
    return std::string(digest, got);
}

void BM_FileMd5Hex(benchmark::State& state)
{
    const std::string& path = BenchmarkFile();
    std::string expected = Md5sum(path);
    for (auto _ : state) {
        std::string digest = FileMd5Hex(path);
        if (digest != expected)
            state.SkipWithError("FileMd5Hex and md5sum disagree");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_Md5sum(benchmark::State& state)
{
    const std::string& path = BenchmarkFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(Md5sum(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// Both read the file from the page cache once the first run has warmed it.
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FileMd5Hex)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
