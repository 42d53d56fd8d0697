#include "tests/install/digest_benchmark.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const size_t kFileSize = size_t(256) << 20;

void RemoveBenchmarkFile();

// Made once per run from a fixed pseudo-random sequence, removed at exit.
const std::string& BenchmarkFile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder ? folder : "/tmp") + "/file_digest_benchmark.bin";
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

std::string ToolDigest(const char* tool, size_t digits)
{
    std::string command = std::string(tool) + " '" + BenchmarkFile() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::string();
    std::string digest(digits, '\0');
    size_t got = std::fread(&digest[0], 1, digits, pipe);
    pclose(pipe);
    digest.resize(got);
    return digest;
}

} // namespace

void BenchmarkFileDigest(benchmark::State& state, FileDigestFunction digest, const char* tool,
                         size_t digits)
{
    std::string expected = ToolDigest(tool, digits);
    for (auto _ : state) {
        if (digest(BenchmarkFile()) != expected)
            state.SkipWithError("the installer's digest and the tool's disagree");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

namespace {

// Keeps the real time of every run, in the order they ran.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                milliseconds.push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::vector<double> milliseconds;
};

} // namespace

int RunAgainstTool(int argc, char** argv, const char* figure)
{
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    if (keeper.milliseconds.size() != 2)
        return 1;
    double tool = keeper.milliseconds[0], ours = keeper.milliseconds[1];
    std::printf("BENCH %s | %.0f ms | %.0f ms | %.2f\n", figure, ours, tool, ours / tool);
    return 0;
}

void BenchmarkDigestTool(benchmark::State& state, const char* tool)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ToolDigest(tool, 1));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
