// What the checksum benchmarks share: one 256-MiB file, hashed by the installer's function and by
// the system's tool for the same digest (md5sum, sha256sum) in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

using FileDigestFunction = std::string (*)(const std::string& path);

// Times digest on the file; fails the run when it disagrees with the first digits characters that
// `tool FILE` prints.
void BenchmarkFileDigest(benchmark::State& state, FileDigestFunction digest, const char* tool,
                         size_t digits);

// Times `tool FILE`, the program and its start included.
void BenchmarkDigestTool(benchmark::State& state, const char* tool);

// Runs the benchmarks registered, the tool's first and the installer's function second, and
// prints, beside the usual table, the line "BENCH figure | OURS ms | TOOL ms | RATIO" (the ratio
// of the times: at most 1.0 when the installer is as fast as the tool).
int RunAgainstTool(int argc, char** argv, const char* figure);
