// FileMd5Hex against the system's md5sum on the same 256-MiB file, in the same run.
#include "install/file_md5.h"
#include "tests/install/digest_benchmark.h"

namespace {

// Both read the file from the page cache once the first run has warmed it.
BENCHMARK_CAPTURE(BenchmarkDigestTool, Md5sum, "md5sum")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BenchmarkFileDigest, FileMd5Hex, &FileMd5Hex, "md5sum", 32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstTool(argc, argv, "MD5 of a 256-MiB file (FileMd5Hex vs md5sum)");
}
