#include "install/archive_extraction.h"

#include "base/files/free_space.h"
#include "base/files/link_guard.h"
#include "base/hash/md5_hasher.h"
#include "base/hash/sha256_hasher.h"
#include "base/log/log_line.h"
#include "base/text/code_page_conversion.h"
#include "install/archive_checksum_job.h"
#include "install/archive_reader.h"
#include "install/file_blocks.h"
#include "install/install_state.h"

#include "base/win/unique_handle.h"

#include <windows.h>

#include "7zFile.h"

#include <unordered_set>

namespace {

// An entry's name as the log shows it.
std::string LoggedName(const std::u16string& name)
{
    return WideToAnsi(std::wstring(name.begin(), name.end()));
}

// An archive file opened for reading, closed with its owner. Only reading is shared: while it is
// open nobody writes, renames or deletes the file, so what is read through it once stays what
// is read through it later.
class ArchiveFile {
public:
    ArchiveFile() { File_Construct(&stream_.file); }
    ~ArchiveFile() { File_Close(&stream_.file); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool Open(const std::string& path)
    {
        stream_.file.handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (stream_.file.handle == INVALID_HANDLE_VALUE)
            return false;
        FileInStream_CreateVTable(&stream_);
        stream_.wres = 0;
        return true;
    }
    ISeekInStreamPtr Stream() const { return &stream_.vt; }

    // Whether every byte of the open file, read from the first, matches entry's checksums (the
    // SHA-256 only when it lists one); the file is then read again from its first byte.
    bool Matches(const FileEntry& entry)
    {
        Md5Hasher md5;
        Sha256Hasher sha256;
        HANDLE file = stream_.file.handle;
        bool read = ReadBlocks(
            [file](unsigned char* data, size_t size, size_t& got) {
                DWORD count = 0;
                bool ok = ReadFile(file, data, static_cast<DWORD>(size), &count, nullptr);
                got = count;
                return ok;
            },
            [&](const unsigned char* data, size_t size) {
                md5.Update(data, size);
                if (!entry.sha256.empty())
                    sha256.Update(data, size);
            });
        LARGE_INTEGER start{};
        if (!read || !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
            return false;
        WorkerTaskThread::FileDigests digests;
        digests.md5 = md5.FinalHex();
        digests.sha256 = entry.sha256.empty() ? std::string() : sha256.FinalHex();
        return MatchesDigests(digests, entry);
    }

private:
    CFileInStream stream_;
};

// The attributes a new file can be given when it is created; the rest (folder, compressed,
// sparse, ...) describe what the file system made of it.
const DWORD kCreatableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// destination + "\\" + name, with "\\" between the name's components.
std::wstring OutputPath(const std::wstring& destination, const std::u16string& name)
{
    std::wstring path = destination + L"\\";
    for (char16_t c : name)
        path += c == u'/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// Entry by entry, the size of the file it would replace (0 for none).
std::vector<uint64_t> ReplacedSizes(const ArchiveReader& reader, const std::wstring& destination)
{
    std::vector<uint64_t> sizes(reader.EntryCount());
    std::u16string name;
    WIN32_FILE_ATTRIBUTE_DATA data;
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        if (!reader.IsFolder(i) && reader.EntryName(i, name) &&
            GetFileAttributesExW(OutputPath(destination, name).c_str(), GetFileExInfoStandard,
                                 &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            sizes[i] = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    }
    return sizes;
}

// Writes the entries below destination with as few calls per entry as Windows allows: each
// folder is created once, each file with one CreateFileW that gives it its attributes and one
// WriteFile per decoded piece. Names are not probed first: that costs a scan of the folder.
// Every folder an entry passes is checked once for links (see link_guard.h), every file as it is
// opened.
class TreeWriter {
public:
    TreeWriter(ArchiveReader& reader, const std::wstring& destination, WrittenNames& written)
        : reader_(reader), destination_(destination), written_(written), guard_(destination)
    {
    }

    int WriteEntry(uint32_t index, const std::u16string& name)
    {
        std::wstring path = OutputPath(destination_, name);
        for (size_t at = path.find(L'\\', destination_.size() + 1); at != std::wstring::npos;
             at = path.find(L'\\', at + 1)) {
            if (!MakeFolder(path.substr(0, at)))
                return EXTRACT_THROUGH_LINK;
        }
        if (reader_.IsFolder(index))
            return MakeFolder(path) ? EXTRACT_OK : EXTRACT_THROUGH_LINK;
        return WriteFile(index, path);
    }

private:
    // False for a folder that is a link. Other failures are left to the files inside: a folder
    // that cannot be made fails their creation.
    bool MakeFolder(const std::wstring& path)
    {
        if (made_.count(path))
            return true;
        if (CreateDirectoryW(path.c_str(), nullptr))
            written_.folders.push_back(Relative(path));
        else if (!guard_.Unlinked(path))
            return false;
        made_.insert(path);
        return true;
    }

    std::wstring Relative(const std::wstring& path) const
    {
        return path.substr(destination_.size() + 1);
    }

    DWORD CreationAttributes(uint32_t index) const
    {
        uint32_t stored = 0;
        DWORD attributes =
            reader_.StoredAttributes(index, stored) ? stored & kCreatableAttributes : 0;
        return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    }

    BaseWin::UniqueFileHandle Create(const std::wstring& path, DWORD attributes) const
    {
        return guard_.Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, attributes);
    }

    // Decodes the entry straight into its file. A file the entry did not fully reach (a decoding
    // or writing failure, a checksum that does not match) is removed rather than left half
    // written.
    int WriteFile(uint32_t index, const std::wstring& path)
    {
        DWORD attributes = CreationAttributes(index);
        BaseWin::UniqueFileHandle file = Create(path, attributes);
        // An earlier installation leaves read-only (or hidden) files so; installing again must
        // still replace them.
        if (!file && GetLastError() == ERROR_ACCESS_DENIED && guard_.Unlinked(path) &&
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL))
            file = Create(path, attributes);
        if (!file)
            return GetLastError() == kLinkRefusedError ? EXTRACT_THROUGH_LINK
                                                       : EXTRACT_CANNOT_WRITE;
        int result = reader_.ReadEntry(index, [&file](const Byte* data, size_t size) {
            DWORD written = 0;
            return ::WriteFile(file.Get(), data, DWORD(size), &written, nullptr) && written == size
                       ? EXTRACT_OK
                       : EXTRACT_CANNOT_WRITE;
        });
        if (!CloseHandle(file.Detach()) && result == EXTRACT_OK)
            result = EXTRACT_CANNOT_WRITE;
        if (result != EXTRACT_OK) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        } else {
            written_.files.push_back(Relative(path));
        }
        return result;
    }

    ArchiveReader& reader_;
    const std::wstring& destination_;
    WrittenNames& written_;
    LinkGuard guard_;
    std::unordered_set<std::wstring> made_; // folders made or found, and checked
};

// Writes the entries in archive order, so that each solid block is decoded once, as a stream.
// The entry an extraction stopped in goes to the log, for support to see what failed.
int ExtractEntries(ArchiveReader& reader, const std::wstring& destination,
                   ExtractionProgress& progress, WrittenNames& written)
{
    TreeWriter writer(reader, destination, written);
    std::u16string name;
    progress.entries.store(reader.EntryCount());
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        if (progress.cancel.load(std::memory_order_relaxed))
            return EXTRACT_CANCELLED;
        if (!reader.EntryName(i, name))
            return EXTRACT_NO_MEMORY;
        int result = writer.WriteEntry(i, name);
        if (result != EXTRACT_OK) {
            LogFile::Printf("extraction stopped at %s: result %d", LoggedName(name).c_str(),
                            ExtractResultNumber(result));
            return result;
        }
        progress.written.store(i + 1, std::memory_order_relaxed);
    }
    return EXTRACT_OK;
}

// Extract7z of an archive that is open already.
int ExtractOpenArchive(ArchiveFile& archive, const std::wstring& destination, uint64_t ceilingBytes,
                       ExtractionProgress* progress, WrittenNames* written)
{
    ExtractionProgress unshared;
    WrittenNames unused;
    std::wstring folder = destination.empty() ? L"." : destination;
    ArchiveReader reader;
    int result = reader.Open(archive.Stream());
    if (result == EXTRACT_UNSAFE_NAME)
        LogFile::Printf("archive refused: the entry %s may not be written on Windows",
                        LoggedName(reader.RefusedName()).c_str());
    if (result == EXTRACT_OK) {
        const std::vector<uint64_t> sizes = reader.DeclaredSizes();
        const uint64_t freeBytes = FreeBytesInFolder(folder);
        result = CheckDeclaredSizes(sizes, freeBytes, ceilingBytes);
        // Installing again replaces files: the room they take is credited, looked up only when
        // needed, since that costs a look at every file.
        if (result == EXTRACT_TOO_LARGE)
            result =
                CheckDeclaredSizes(sizes, freeBytes, ceilingBytes, ReplacedSizes(reader, folder));
        if (progress)
            progress->overCeiling.store(ExceedsCeiling(sizes, ceilingBytes));
    }
    if (result == EXTRACT_OK)
        result = ExtractEntries(reader, folder, progress ? *progress : unshared,
                                written ? *written : unused);
    return result;
}

} // namespace

int Extract7z(const std::string& archivePath, const std::wstring& destination,
              uint64_t ceilingBytes, ExtractionProgress* progress, WrittenNames* written)
{
    ArchiveFile archive;
    if (!archive.Open(archivePath))
        return EXTRACT_CANNOT_OPEN;
    return ExtractOpenArchive(archive, destination, ceilingBytes, progress, written);
}

int ExtractArchive(const std::string& installFolder, const FileEntry& entry, uint64_t ceilingBytes,
                   ExtractionProgress* progress, WrittenNames* written)
{
    std::string path = DownloadPath(installFolder, entry.name);
    ArchiveFile archive;
    if (!archive.Open(path))
        return EXTRACT_CANNOT_OPEN;
    // Checked again through the handle it is extracted through: the download's checksums were
    // taken as its bytes arrived, and the file could have been replaced since.
    if (!archive.Matches(entry)) {
        LogFile::Printf("%s no longer matches its checksums", path.c_str());
        return EXTRACT_NOT_VERIFIED;
    }
    return ExtractOpenArchive(archive, AnsiToWide(installFolder, 32768), ceilingBytes, progress,
                              written);
}
