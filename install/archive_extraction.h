// Extraction of the installation's 7z archives over the LZMA SDK's 7z reader.
#pragma once

#include <string>

// Results of an extraction. Any other non-zero value is a result code of the SDK's reader:
// 1 corrupt data, 3 checksum error, 4 unsupported method, 6 unexpected end of input,
// 16 not a valid archive, 17 not a 7z archive.
enum ExtractResult {
    EXTRACT_OK = 0,
    EXTRACT_CANNOT_OPEN = 1,   // the archive file cannot be opened
    EXTRACT_NO_MEMORY = 2,     // out of memory for an entry name
    EXTRACT_CANNOT_WRITE = 11, // an output file cannot be created, fully written or closed
    EXTRACT_UNSAFE_NAME = 20,  // an entry name is absolute, has a drive prefix or a ".."
                               // component; the archive is refused before anything is written
};

// Extracts every entry of the archive at archivePath (ANSI) into destination ("." when empty):
// folders are created as needed, existing files replaced, stored attributes applied afterwards.
// A solid block is decoded once for all the entries it holds. The first failure ends the
// extraction; entries written before it stay.
int Extract7z(const std::string& archivePath, const std::wstring& destination);

// Extracts the downloaded archive name (installFolder\Download\name) into installFolder.
int ExtractArchive(const std::string& installFolder, const std::string& name);
