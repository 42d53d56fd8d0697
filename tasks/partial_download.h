// The part of an archive download kept between attempts: the bytes received so far in
// NAME.downloading and, beside it in NAME.downloading.etag, the validator (ETag or Last-Modified)
// the server sent with them, so that a later attempt, in this run or the next, asks only for the
// rest of the same version of the file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace WorkerTaskThread {

std::string PartPath(const std::string& filePath);

// Opens (or creates) the part of filePath for appending; the handle is positioned at its end,
// whose offset comes back in size. INVALID_HANDLE_VALUE when it cannot be opened, or is a link
// (see link_guard.h): neither the part nor its validator is ever opened through one.
HANDLE OpenPart(const std::string& filePath, uint64_t& size);

// The validator stored with the part of filePath; empty when there is none.
std::string ReadPartValidator(const std::string& filePath);
// Stores validator with the part of filePath; an empty one removes what was stored.
void WritePartValidator(const std::string& filePath, const std::string& validator);

// Empties the open part and forgets its validator: the next bytes start the file anew.
void RestartPart(HANDLE part, const std::string& filePath);

// Deletes the part of filePath and its validator, so that no later attempt resumes from it.
void DiscardPartialDownload(const std::string& filePath);

} // namespace WorkerTaskThread
