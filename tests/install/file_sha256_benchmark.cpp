// FileSha256Hex against the system's sha256sum on the same 256-MiB file, in the same run.
#include "install/file_sha256.h"
#include "tests/install/digest_benchmark.h"

namespace {

// Both read the file from the page cache once the first run has warmed it.
BENCHMARK_CAPTURE(BenchmarkDigestTool, Sha256sum, "sha256sum")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BenchmarkFileDigest, FileSha256Hex, &FileSha256Hex, "sha256sum", 64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstTool(argc, argv, "SHA-256 of a 256-MiB file (FileSha256Hex vs sha256sum)");
}
