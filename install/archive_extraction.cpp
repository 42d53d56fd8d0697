#include "archive_extraction.h"

#include "install_state.h"
#include "path_safety.h"
#include "wide_path.h"

#include <windows.h>

#include "7z.h"
#include "7zCrc.h"
#include "7zFile.h"

#include <cstdlib>
#include <new>

namespace {

void* HeapAllocate(ISzAllocPtr, size_t size)
{
    return size == 0 ? nullptr : std::malloc(size);
}

void HeapRelease(ISzAllocPtr, void* address)
{
    std::free(address);
}

const ISzAlloc kHeap = {HeapAllocate, HeapRelease};

const size_t kLookAheadSize = 1 << 18;

// 7-Zip sets this attribute bit when the upper 16 bits hold a Unix file mode (archives made on
// Linux); only the bits below it are Windows attributes then.
const UInt32 kUnixModeFlag = 0x8000;

// The entry's UTF-16 name; false when there is no memory for it.
bool ReadEntryName(const CSzArEx& db, UInt32 index, std::u16string& name)
{
    size_t length = SzArEx_GetFileNameUtf16(&db, index, nullptr); // with the terminating zero
    try {
        name.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SzArEx_GetFileNameUtf16(&db, index, reinterpret_cast<UInt16*>(&name[0]));
    name.resize(length > 0 ? length - 1 : 0);
    return true;
}

// Every name is checked before the first byte is written, so that a refused archive leaves the
// destination as it was.
int CheckEntryNames(const CSzArEx& db)
{
    std::u16string name;
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
        if (!ReadEntryName(db, i, name))
            return EXTRACT_NO_MEMORY;
        if (!IsSafeRelativeName(name))
            return EXTRACT_UNSAFE_NAME;
    }
    return EXTRACT_OK;
}

// Creates destination's folders on the way to the entry and turns the entry's "/" into "\".
void CreateEntryFolders(const std::wstring& destination, std::wstring& name)
{
    for (size_t at = name.find(L'/'); at != std::wstring::npos; at = name.find(L'/', at + 1)) {
        CreateDirectoryW((destination + L"\\" + name.substr(0, at)).c_str(), nullptr);
        name[at] = L'\\';
    }
}

bool WriteEntryFile(const std::wstring& path, const Byte* data, size_t size)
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
        return false;
    size_t written = size;
    bool complete = File_Write(&file, data, &written) == 0 && written == size;
    bool closed = File_Close(&file) == 0;
    return complete && closed;
}

void ApplyAttributes(const CSzArEx& db, UInt32 index, const std::wstring& path)
{
    if (!SzBitWithVals_Check(&db.Attribs, index))
        return;
    UInt32 attributes = db.Attribs.Vals[index];
    if (attributes & kUnixModeFlag)
        attributes &= kUnixModeFlag - 1;
    SetFileAttributesW(path.c_str(), attributes);
}

// Writes the entries in archive order. The decoded solid block stays in block between entries,
// so each block is decoded once.
int ExtractEntries(const CSzArEx& db, ILookInStreamPtr input, const std::wstring& destination)
{
    UInt32 blockIndex = 0xFFFFFFFF;
    Byte* block = nullptr;
    size_t blockSize = 0;
    std::u16string name;
    int result = EXTRACT_OK;
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
        if (!ReadEntryName(db, i, name)) {
            result = EXTRACT_NO_MEMORY;
            break;
        }
        bool isFolder = SzArEx_IsDir(&db, i);
        size_t offset = 0;
        size_t size = 0;
        if (!isFolder) {
            result = SzArEx_Extract(&db, input, i, &blockIndex, &block, &blockSize, &offset, &size,
                                    &kHeap, &kHeap);
            if (result != SZ_OK)
                break;
        }
        std::wstring relative(name.begin(), name.end());
        CreateEntryFolders(destination, relative);
        std::wstring path = destination + L"\\" + relative;
        if (isFolder) {
            CreateDirectoryW(path.c_str(), nullptr);
            continue;
        }
        if (!WriteEntryFile(path, block + offset, size)) {
            result = EXTRACT_CANNOT_WRITE;
            break;
        }
        ApplyAttributes(db, i, path);
    }
    ISzAlloc_Free(&kHeap, block);
    return result;
}

} // namespace

int Extract7z(const std::string& archivePath, const std::wstring& destination)
{
    std::wstring folder = destination.empty() ? L"." : destination;

    CFileInStream archive;
    File_Construct(&archive.file);
    if (InFile_Open(&archive.file, archivePath.c_str()) != 0)
        return EXTRACT_CANNOT_OPEN;
    FileInStream_CreateVTable(&archive);
    archive.wres = 0;

    CLookToRead2 look;
    LookToRead2_CreateVTable(&look, False);
    look.realStream = &archive.vt;
    look.buf = static_cast<Byte*>(ISzAlloc_Alloc(&kHeap, kLookAheadSize));
    look.bufSize = kLookAheadSize;
    LookToRead2_INIT(&look);

    int result = EXTRACT_NO_MEMORY;
    if (look.buf) {
        CrcGenerateTable();
        CSzArEx db;
        SzArEx_Init(&db);
        result = SzArEx_Open(&db, &look.vt, &kHeap, &kHeap);
        if (result == SZ_OK)
            result = CheckEntryNames(db);
        if (result == SZ_OK)
            result = ExtractEntries(db, &look.vt, folder);
        SzArEx_Free(&db, &kHeap);
        ISzAlloc_Free(&kHeap, look.buf);
    }
    File_Close(&archive.file);
    return result;
}

int ExtractArchive(const std::string& installFolder, const std::string& name)
{
    return Extract7z(DownloadPath(installFolder, name), AnsiToWide(installFolder, 32768));
}
