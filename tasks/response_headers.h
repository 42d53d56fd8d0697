// Reading raw HTTP response headers as the URL moniker services hand them over: "Name: value"
// lines, the status line first. Shared by the body-length check and the resumption of downloads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace WorkerTaskThread {

// What an answer without a usable Retry-After gives for its seconds.
constexpr int64_t kNoRetryAfter = -1;

// Calls visit with the name and the value (blanks around both trimmed) of every header line.
void ForEachHeader(std::string_view headers,
                   const std::function<void(std::string_view, std::string_view)>& visit);

// Header names compare without regard to ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b);

// A plain decimal number that fits a file size; false for anything else.
bool ParseByteCount(std::string_view text, uint64_t& value);

// The value of the first header called name; empty when there is none.
std::string ResponseHeader(std::string_view headers, std::string_view name);

// The first byte that "Content-Range: bytes FIRST-LAST/TOTAL" (TOTAL may be "*") names; false
// when the header is missing or not of that form.
bool ContentRangeStart(std::string_view headers, uint64_t& first);

// What identifies the version of a resource for If-Range: a strong ETag, else Last-Modified
// (a weak ETag may not be sent there); empty when the answer carries neither.
std::string RangeValidator(std::string_view headers);

// The seconds a 429 or 503 answer's "Retry-After" asks the client to wait: its delta-seconds, or
// its HTTP-date ("Sun, 06 Nov 1994 08:49:37 GMT") less the answer's own "Date" (both from the
// server's clock; 0 for a time already past). False without the header, or for a date without a
// "Date" beside it or in any other form.
bool RetryAfterSeconds(std::string_view headers, uint64_t& seconds);

} // namespace WorkerTaskThread
