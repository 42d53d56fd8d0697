// Decoding speed of the archive reader on the host against 7zz t -mmt1 on the same archive:
// archive_decode_benchmark ARCHIVE_DIR, with the archives and 7zz's figures of
// make_benchmark_archives.sh. Every entry of big.7z is decoded and its checksum checked, as the
// extraction does, into a sink that keeps nothing. Prints
//   BENCH <figure> | <ours> | <reference> | <ratio>
#include "install/archive_memory_stream.h"
#include "install/archive_reader.h"
#include "install/archive_result.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const int kRuns = 3;

// Seconds for one decoding of every entry, or a negative number when it fails.
double DecodeOnce(const std::string& archive)
{
    auto start = std::chrono::steady_clock::now();
    MemoryInStream stream(archive.data(), archive.size());
    ArchiveReader reader;
    if (reader.Open(stream.Get()) != EXTRACT_OK)
        return -1;
    uint64_t decoded = 0;
    auto count = [&decoded](const Byte*, size_t size) {
        decoded += size;
        return EXTRACT_OK;
    };
    for (uint32_t i = 0; i < reader.EntryCount(); ++i)
        if (reader.ReadEntry(i, count) != EXTRACT_OK)
            return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_decode_benchmark ARCHIVE_DIR\n");
        return 2;
    }
    fs::path archives = argv[1];
    std::map<std::string, double> references;
    std::ifstream list(archives / "references");
    std::string name;
    double value = 0;
    while (list >> name >> value)
        references[name] = value;

    // Read from memory: 7zz reads a file the page cache holds, which is as fast.
    std::ifstream in(archives / "big.7z", std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        double seconds = DecodeOnce(archive);
        if (seconds < 0) {
            std::fprintf(stderr, "big.7z does not decode\n");
            return 1;
        }
        best = std::min(best, seconds);
    }
    double reference = references["decode_big_seconds"];
    std::printf("BENCH decoding 200 MiB / 7,000 files (host) | %.2f s | %.2f s (7zz t -mmt1) | "
                "%.2f\n",
                best, reference, reference > 0 ? best / reference : 0.0);
    return 0;
}
