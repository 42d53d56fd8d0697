// Extraction of the installation's 7z archives over the LZMA SDK's 7z reader.
#pragma once

#include "install/archive_progress.h"
#include "install/archive_result.h"
#include "install/archive_size_limit.h"
#include "install/install_state.h"

#include <cstdint>
#include <string>
#include <vector>

// What an extraction wrote, relative to its destination with "\" between components: every file
// and every folder it created (not the ones that were there before).
struct WrittenNames {
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
};

// Extracts every entry of the archive at archivePath (ANSI) into destination ("." when empty):
// folders are created as needed, existing files replaced, stored attributes given at creation.
// A solid block is decoded once for all the entries it holds, straight into the files. Nothing is
// written of an archive whose entries have no names (EXTRACT_CANNOT_OPEN), or a name leaving
// destination (EXTRACT_UNSAFE_NAME), or whose declared sizes pass ceilingBytes or, with a margin,
// the free space of destination's volume, less what the files it replaces take
// (EXTRACT_TOO_LARGE). Nothing is written through a link below destination: an entry whose folder
// or file is one stops the extraction with EXTRACT_THROUGH_LINK. The first failure while writing
// ends the extraction; entries written before it stay, the entry it stopped in is removed. With
// progress, the counts of entries are kept there as they change (from any thread), and its cancel
// flag stops the extraction before the next entry with EXTRACT_CANCELLED. With written, what was
// written is added to it.
int Extract7z(const std::string& archivePath, const std::wstring& destination,
              uint64_t ceilingBytes = kDefaultArchiveCeilingBytes,
              ExtractionProgress* progress = nullptr, WrittenNames* written = nullptr);

// Extracts the downloaded archive of entry (installFolder\Download\NAME) into installFolder. The
// file is held open with writing, renaming and deleting denied from before its checksums are
// read through that handle to the end of its extraction: one that no longer matches entry's
// checksums is refused with EXTRACT_NOT_VERIFIED before anything of it is written.
int ExtractArchive(const std::string& installFolder, const FileEntry& entry, uint64_t ceilingBytes,
                   ExtractionProgress* progress = nullptr, WrittenNames* written = nullptr);
