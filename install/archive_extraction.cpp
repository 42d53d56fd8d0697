#include "install/archive_extraction.h"

#include "base/text/code_page_conversion.h"
#include "install/archive_reader.h"
#include "install/install_state.h"

#include <windows.h>

#include "7zFile.h"

namespace {

// An archive file opened for reading, closed with its owner.
class ArchiveFile {
public:
    ArchiveFile() { File_Construct(&stream_.file); }
    ~ArchiveFile() { File_Close(&stream_.file); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool Open(const std::string& path)
    {
        if (InFile_Open(&stream_.file, path.c_str()) != 0)
            return false;
        FileInStream_CreateVTable(&stream_);
        stream_.wres = 0;
        return true;
    }
    ISeekInStreamPtr Stream() const { return &stream_.vt; }

private:
    CFileInStream stream_;
};

// What the caller may write on the volume of folder; unknown (no limit from the disk) when the
// system cannot tell, since writing then reports a full disk by itself.
uint64_t FreeBytes(const std::wstring& folder)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
        return UINT64_MAX;
    return available.QuadPart;
}

// Creates destination's folders on the way to the entry and turns the entry's "/" into "\".
void CreateEntryFolders(const std::wstring& destination, std::wstring& name)
{
    for (size_t at = name.find(L'/'); at != std::wstring::npos; at = name.find(L'/', at + 1)) {
        CreateDirectoryW((destination + L"\\" + name.substr(0, at)).c_str(), nullptr);
        name[at] = L'\\';
    }
}

// Decodes the entry straight into its file. A file the entry did not fully reach (a decoding
// or writing failure, a checksum that does not match) is removed rather than left half written.
int WriteEntryFile(ArchiveReader& reader, uint32_t index, const std::wstring& path)
{
    // An earlier installation leaves read-only files read-only; installing again must still
    // replace them.
    DWORD existing = GetFileAttributesW(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY) &&
        (existing & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), existing & ~FILE_ATTRIBUTE_READONLY);

    CSzFile file;
    File_Construct(&file);
    if (OutFile_OpenW(&file, path.c_str()) != 0)
        return EXTRACT_CANNOT_WRITE;
    int result = reader.ReadEntry(index, [&file](const Byte* data, size_t size) {
        size_t written = size;
        return File_Write(&file, data, &written) == 0 && written == size ? EXTRACT_OK
                                                                         : EXTRACT_CANNOT_WRITE;
    });
    if (File_Close(&file) != 0 && result == EXTRACT_OK)
        result = EXTRACT_CANNOT_WRITE;
    if (result != EXTRACT_OK)
        DeleteFileW(path.c_str());
    return result;
}

void ApplyAttributes(const ArchiveReader& reader, uint32_t index, const std::wstring& path)
{
    uint32_t attributes = 0;
    if (reader.StoredAttributes(index, attributes))
        SetFileAttributesW(path.c_str(), attributes);
}

// Writes the entries in archive order, so that each solid block is decoded once, as a stream.
int ExtractEntries(ArchiveReader& reader, const std::wstring& destination)
{
    std::u16string name;
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        if (!reader.EntryName(i, name))
            return EXTRACT_NO_MEMORY;
        std::wstring relative(name.begin(), name.end());
        CreateEntryFolders(destination, relative);
        std::wstring path = destination + L"\\" + relative;
        if (reader.IsFolder(i)) {
            CreateDirectoryW(path.c_str(), nullptr);
            continue;
        }
        int result = WriteEntryFile(reader, i, path);
        if (result != EXTRACT_OK)
            return result;
        ApplyAttributes(reader, i, path);
    }
    return EXTRACT_OK;
}

} // namespace

int Extract7z(const std::string& archivePath, const std::wstring& destination,
              uint64_t ceilingBytes)
{
    std::wstring folder = destination.empty() ? L"." : destination;
    ArchiveFile archive;
    if (!archive.Open(archivePath))
        return EXTRACT_CANNOT_OPEN;
    ArchiveReader reader;
    int result = reader.Open(archive.Stream());
    if (result == EXTRACT_OK)
        result = CheckDeclaredSizes(reader.DeclaredSizes(), FreeBytes(folder), ceilingBytes);
    if (result == EXTRACT_OK)
        result = ExtractEntries(reader, folder);
    return result;
}

int ExtractArchive(const std::string& installFolder, const std::string& name, uint64_t ceilingBytes)
{
    return Extract7z(DownloadPath(installFolder, name), AnsiToWide(installFolder, 32768),
                     ceilingBytes);
}
