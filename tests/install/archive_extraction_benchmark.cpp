// The extraction's speed and memory under Wine, against a lean writer in the same process and
// against 7zz: archive_extraction_benchmark ARCHIVE_DIR WORK_DIR, with the archives and 7zz's
// figures of make_benchmark_archives.sh. Prints one line per figure:
//   BENCH <figure> | <ours> | <reference> | <ratio>
// The lean writer is the least a program must do to put the decoded files on disk: each folder
// created once, CreateFileW + one WriteFile + CloseHandle per file. Its reference is the time to
// decode the archive into memory plus the time to write that memory out.
#include "install/archive_extraction.h"
#include "install/archive_memory_stream.h"
#include "install/archive_reader.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

void PrintBench(const std::string& figure, const std::string& ours, const std::string& reference,
                double ratio)
{
    std::printf("BENCH %s | %s | %s | %.2f\n", figure.c_str(), ours.c_str(), reference.c_str(),
                ratio);
    std::fflush(stdout);
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::map<std::string, double> ReadReferences(const fs::path& file)
{
    std::map<std::string, double> references;
    std::ifstream in(file);
    std::string name;
    double value = 0;
    while (in >> name >> value)
        references[name] = value;
    return references;
}

struct DecodedEntry {
    std::wstring name; // "\" separated
    bool folder = false;
    std::string bytes;
};

// The whole archive decoded into memory by the extraction's own reader.
bool DecodeIntoMemory(const fs::path& archive, std::vector<DecodedEntry>& entries)
{
    std::ifstream in(archive, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MemoryInStream stream(bytes.data(), bytes.size());
    ArchiveReader reader;
    if (reader.Open(stream.Get()) != EXTRACT_OK)
        return false;
    std::u16string name;
    entries.resize(reader.EntryCount());
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        DecodedEntry& entry = entries[i];
        reader.EntryName(i, name);
        entry.name.assign(name.begin(), name.end());
        for (wchar_t& c : entry.name)
            if (c == L'/')
                c = L'\\';
        entry.folder = reader.IsFolder(i);
        int result = reader.ReadEntry(i, [&entry](const Byte* data, size_t size) {
            entry.bytes.append(reinterpret_cast<const char*>(data), size);
            return EXTRACT_OK;
        });
        if (result != EXTRACT_OK)
            return false;
    }
    return true;
}

bool LeanWrite(const std::vector<DecodedEntry>& entries, const std::wstring& destination)
{
    std::set<std::wstring> made;
    auto makeFolder = [&made](const std::wstring& path) {
        if (made.insert(path).second)
            CreateDirectoryW(path.c_str(), nullptr);
    };
    for (const DecodedEntry& entry : entries) {
        std::wstring path = destination + L"\\" + entry.name;
        for (size_t at = path.find(L'\\', destination.size() + 1); at != std::wstring::npos;
             at = path.find(L'\\', at + 1))
            makeFolder(path.substr(0, at));
        if (entry.folder) {
            makeFolder(path);
            continue;
        }
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = entry.bytes.empty() ||
                  WriteFile(file, entry.bytes.data(), DWORD(entry.bytes.size()), &written, nullptr);
        CloseHandle(file);
        if (!ok)
            return false;
    }
    return true;
}

fs::path FreshFolder(const fs::path& work, const std::string& name)
{
    fs::path folder = work / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Extraction against decoding into memory plus the lean writer, each into a fresh folder.
bool CompareWithLeanWriter(const fs::path& archives, const fs::path& work,
                           const std::string& archive, const std::string& figure)
{
    fs::path ours = FreshFolder(work, archive + "_ours");
    double start = Now();
    int result = Extract7z((archives / (archive + ".7z")).string(), ours.wstring());
    double extraction = Now() - start;
    fs::remove_all(ours);
    if (result != EXTRACT_OK) {
        std::fprintf(stderr, "%s: extraction failed with %d\n", archive.c_str(), result);
        return false;
    }

    std::vector<DecodedEntry> entries;
    start = Now();
    if (!DecodeIntoMemory(archives / (archive + ".7z"), entries))
        return false;
    double decoding = Now() - start;
    fs::path lean = FreshFolder(work, archive + "_lean");
    start = Now();
    bool written = LeanWrite(entries, lean.wstring());
    double writing = Now() - start;
    fs::remove_all(lean);
    if (!written)
        return false;
    PrintBench(figure + ": extraction vs decoding + lean writer (Wine)", Seconds(extraction),
               Seconds(decoding) + " + " + Seconds(writing), extraction / (decoding + writing));
    return true;
}

// The block is far larger than the dictionary: memory must stay at the dictionary's size.
bool MeasurePeakMemory(const fs::path& archives, const fs::path& work,
                       const std::map<std::string, double>& references)
{
    fs::path folder = FreshFolder(work, "huge");
    double start = Now();
    int result = Extract7z((archives / "huge.7z").string(), folder.wstring());
    double extraction = Now() - start;
    uintmax_t size = fs::file_size(folder / "huge.bin");
    fs::remove_all(folder);
    if (result != EXTRACT_OK || size != uintmax_t(2) << 30) {
        std::fprintf(stderr, "huge: extraction failed with %d\n", result);
        return false;
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    double peakMiB =
        double(std::max(counters.PeakPagefileUsage, counters.PeakWorkingSetSize)) / (1 << 20);
    double referenceMiB = references.at("extract_huge_peak_kib") / 1024;
    char ours[64], reference[64];
    std::snprintf(ours, sizeof ours, "%.0f MiB (%.1f s)", peakMiB, extraction);
    std::snprintf(reference, sizeof reference, "%.0f MiB (7zz x -mmt1)", referenceMiB);
    PrintBench("peak memory extracting a 2 GiB solid block (Wine)", ours, reference,
               peakMiB / referenceMiB);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: archive_extraction_benchmark ARCHIVE_DIR WORK_DIR\n");
        return 2;
    }
    fs::path archives = argv[1];
    fs::path work = argv[2];
    auto references = ReadReferences(archives / "references");
    // First, so that the peak belongs to this extraction alone.
    bool ok = MeasurePeakMemory(archives, work, references) &&
              CompareWithLeanWriter(archives, work, "big", "200 MiB / 7,000 files") &&
              CompareWithLeanWriter(archives, work, "small", "20,000 small files");
    return ok ? 0 : 1;
}
